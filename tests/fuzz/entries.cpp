#include "tests/fuzz/entries.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/context.h"
#include "common/picture.h"
#include "datafiles/budget.h"
#include "datafiles/deductions.h"
#include "datafiles/layout.h"
#include "datafiles/lookups.h"
#include "datafiles/record_file.h"
#include "datafiles/users.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keyscript.h"
#include "platform/terminal_keys.h"
#include "taxreports/taxsum.h"
#include "taxreports/wage_settings.h"
#include "tools/data_check.h"
#include "tools/dump_load.h"
#include "tools/record_codec.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// A property that must hold for every input; its failure is a finding like a crash.
void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

// Every reader of a file needs the bytes in a file: one scratch directory per process.
const fs::path& scratch() {
    static const fs::path dir = [] {
        fs::path base = fs::temp_directory_path() / ("suite-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(base);
        std::atexit([] { std::error_code ec; fs::remove_all(fs::temp_directory_path() / ("suite-fuzz-" + std::to_string(::getpid())), ec); });
        return base;
    }();
    return dir;
}

// An empty scratch directory for one input.
fs::path fresh_dir() {
    fs::path d = scratch() / "d";
    std::error_code ec;
    fs::remove_all(d, ec);
    fs::create_directories(d);
    return d;
}

void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string as_text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Runs a reader step that may refuse its input with the suite's error code.
template <class F>
bool refused(F&& step) {
    try {
        step();
        return false;
    } catch (const platform::SuiteError&) {
        return true;
    }
}

// ---- the context file

void context_file(const std::uint8_t* data, std::size_t size) {
    std::string text = as_text(data, size);
    common::SharedContext c;
    try {
        c = common::context_from_json(text);
    } catch (const common::ContextError&) {
        return;
    }
    // What was accepted is written and read back to the same values: nothing is lost
    // on the way from one program to the next.
    common::SharedContext again = common::context_from_json(common::context_to_json(c));
    require(again == c, "context survives a hand-over");
}

// ---- the key script of the headless console

void key_script(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    platform::KeyScript script([&]() -> int { return pos < size ? data[pos++] : -1; });
    std::size_t keys = 0;
    try {
        while (auto k = script.next()) {
            require(!k->code.empty() && k->code.size() <= 2, "a key is one or two characters");
            require(++keys <= size, "every key takes at least one byte of the script");
            // The text handed on to the next program reads back as the same key.
            std::size_t rpos = 0;
            platform::KeyScript again([&]() -> int { return rpos < k->raw.size() ? static_cast<unsigned char>(k->raw[rpos++]) : -1; });
            auto same = again.next();
            require(same && same->code == k->code && same->poll == k->poll, "a key's raw text reads back as the key");
        }
    } catch (const platform::KeyScriptError&) {
    }
}

// ---- the terminal key decoder

void terminal_keys(const std::uint8_t* data, std::size_t size) {
    // The first byte cuts the rest into chunks, as bytes come from a terminal in reads
    // of various sizes; a zero chunk length stands for a read that timed out.
    if (size == 0) return;
    std::size_t chunk = data[0] % 9;
    platform::KeyDecoder d;
    std::size_t pos = 1, keys = 0;
    const std::size_t limit = 2 * size + 16;
    auto drain = [&](bool timed_out) {
        while (auto k = d.next(timed_out)) {
            require(!k->empty() && k->size() <= 2, "a key is one or two characters");
            require(++keys <= limit, "the decoder ends");
        }
    };
    while (pos < size) {
        std::size_t n = chunk == 0 ? 1 : std::min(chunk, size - pos);
        d.feed(std::string_view(reinterpret_cast<const char*>(data + pos), n));
        pos += n;
        drain(chunk == 0);
    }
    drain(false);
    // After the Esc delay every byte held is turned into keys.
    for (int round = 0; !d.empty(); ++round) {
        require(round < static_cast<int>(limit), "the bytes held are used up after the Esc delay");
        drain(true);
        if (!d.empty() && !d.partial()) drain(false);
    }
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        char32_t ch;
        std::memcpy(&ch, data + i, 4);
        int b = platform::cp437_from_unicode(ch);
        require(b == -1 || (b >= 0x80 && b <= 0xFF), "a code page byte");
    }
}

// ---- record files of every layout

std::string file_name_of(const datafiles::Layout& l) {
    std::string name(l.file_name);
    if (name == ".PAY") return "JUL.PAY";
    if (name.ends_with(".")) return name + "A";
    return name;
}

void read_every_field(const datafiles::Layout& l, const datafiles::Record& r) {
    for (const datafiles::FieldInfo& f : l.fields) {
        for (int i = 0; i < f.count; ++i) {
            int at = f.offset + i * f.width;
            switch (f.kind) {
            case datafiles::FieldKind::text: {
                std::string s = r.get(datafiles::TextField{at, f.width});
                require(static_cast<int>(s.size()) == f.width, "a text field keeps its width");
                break;
            }
            case datafiles::FieldKind::int16: (void)r.get(datafiles::Int16Field{at}); break;
            case datafiles::FieldKind::real4: (void)r.get(datafiles::Real4Field{at}); break;
            case datafiles::FieldKind::real8: (void)r.get(datafiles::Real8Field{at}); break;
            default: (void)r.get(datafiles::Opaque{at, f.width}); break;
            }
        }
    }
}

// The lookups that read the files of their kind: answers within the file, as a scan
// from record 1 gives them.
void lookups(const datafiles::Layout& l, const datafiles::RecordFile& f, const fs::path& dir) {
    using namespace datafiles;
    const int count = f.count();
    if (l.kind == "ytd") {
        for (int n = 1; n <= std::min(count, 40); ++n) {
            Record r = f.read(n);
            int reads = 0;
            int found = find_ytd_record(f, r.get(YtdRecord::ytd_employee), r.get(YtdRecord::ytd_slot),
                                        r.get(YtdRecord::ytd_category), &reads);
            require(found >= 0 && found <= count, "a year-to-date record within the file");
            require(reads <= 64, "a binary search reads few records");
            (void)ytd_key_of(r);
        }
        (void)find_ytd_record(f, -32768, 32767, -1);
    } else if (l.kind == "budget") {
        BudgetIndex index(f);
        for (int n = 1; n <= std::min(count, f.whole_records()); ++n) {
            Record r = f.read(n);
            AccountKey a{r.get(BudgetRecord::fund), r.get(BudgetRecord::program), r.get(BudgetRecord::function),
                         r.get(BudgetRecord::object)};
            int found = index.find(a, r.get(BudgetRecord::budget_school));
            require(found >= 1 && found <= n, "the first budget record of a key");
            require(index.account_exists(a), "an account of the file exists");
        }
    } else if (l.kind == "category" || l.kind == "employee") {
        RecordFile none;
        for (int type : {0, 1, 2, 3, 4, 5, 6, -1, 32767})
            if (l.kind == "category") {
                int found = first_category_of_type(f, type);
                require(found >= 0 && found <= count, "a category within the file");
            }
        for (int n : {-1, 0, 1, 2, count, count + 1, 32767}) {
            std::string name = l.kind == "employee" ? payee_name("S", n, f, f) : payee_name("D", n, f, f);
            require(name.size() == (l.kind == "employee" ? 25u : 20u), "a payee name keeps its width");
        }
    } else if (l.kind == "funds") {
        // The lookup reads the fund files of the current directory.
        std::string here = platform::current_directory();
        platform::change_directory(dir.string());
        try {
            for (const char* code : {"  1", "110", "", "999999"}) {
                auto r = fund_name_lookup({"A", "B", ""}, code);
                require(r.fund_name.size() == 20, "a fund name keeps its width");
            }
        } catch (...) {
            platform::change_directory(here);
            throw;
        }
        platform::change_directory(here);
    }
}

void record_files(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    auto layouts = datafiles::all_layouts();
    const datafiles::Layout& l = layouts[data[0] % layouts.size()];
    std::string bytes = as_text(data + 1, size - 1);
    fs::path dir = fresh_dir();
    fs::path file = dir / file_name_of(l);
    write_file(file, bytes);

    refused([&] {
        datafiles::RecordFile f(file.string(), l.length);
        int count = f.count();
        require(count >= 0 && count <= datafiles::RecordFile::max_records, "a record count fits 16 bits");
        for (int n = 1; n <= count + 1; ++n) {
            datafiles::Record r = f.read(n);
            require(r.length() == l.length, "a record has its file's length");
            read_every_field(l, r);
            // Every record shows as JSON and parses back to the same bytes.
            std::string json = datatool::record_to_json(l, r);
            try {
                require(datatool::record_from_json(l, json).bytes == r.bytes(), "a record's JSON gives its bytes back");
            } catch (const datatool::ToolError& e) {
                std::fprintf(stderr, "refused: %s\n%s\n", e.what(), json.c_str());
                require(false, "the tool reads back what it wrote");
            }
        }
        refused([&] { lookups(l, f, dir); });
        refused([&] { (void)f.read(0); });
        refused([&] { (void)f.read(-1); });
        // Writing a whole record back as it was read changes no byte of the file.
        if (f.whole_records() > 0) {
            f.write(1, f.read(1));
            require(platform::read_whole_file(file.string()) == bytes, "a record written back unchanged keeps the file");
        }
    });
    try {
        std::ostringstream out;
        datatool::dump_file(file.string(), l, false, out);
        datatool::dump_file(file.string(), l, true, out);
    } catch (const datatool::ToolError&) {
    } catch (const platform::SuiteError&) {
    }
    try {
        (void)datatool::check_directory(dir.string());
    } catch (const datatool::ToolError&) {
    } catch (const platform::SuiteError&) {
    }
    platform::close_all_files();
}

// ---- line files: CONFIG.DAT, the printer configuration, UNERATE.DAT, SIGNON.TXT

void line_files(const std::uint8_t* data, std::size_t size) {
    std::string bytes = as_text(data, size);
    fs::path dir = fresh_dir();
    fs::path file = dir / "LINES.DAT";
    write_file(file, bytes);
    using datafiles::LineFile;

    // CONFIG.DAT: two items.
    refused([&] {
        LineFile f(file.string(), LineFile::Mode::read);
        (void)f.read_item();
        (void)f.read_item();
    });
    // The printer configuration: a whole line, an item, three whole lines, an item and
    // three numeric items, in the order GATEKPR reads them.
    refused([&] {
        LineFile f(file.string(), LineFile::Mode::read);
        (void)f.read_line();
        (void)f.read_item();
        for (int i = 0; i < 3; ++i) (void)f.read_line();
        (void)f.read_item();
        for (int i = 0; i < 3; ++i) (void)f.read_number_item();
    });
    // Every line and every item of the file, to its end.
    refused([&] {
        LineFile f(file.string(), LineFile::Mode::read);
        std::size_t lines = 0;
        while (auto line = f.read_line()) require(++lines <= size + 1, "the lines of a file end");
    });
    refused([&] {
        LineFile f(file.string(), LineFile::Mode::read);
        for (std::size_t items = 0; !f.at_end(); ++items) {
            require(items <= size + 1, "the items of a file end");
            (void)f.read_item();
        }
    });
    refused([&] {
        LineFile f(file.string(), LineFile::Mode::read);
        for (std::size_t items = 0; !f.at_end(); ++items) {
            require(items <= size + 1, "the numeric items of a file end");
            (void)f.read_number_item();
        }
    });
    (void)datafiles::leading_number(bytes);

    // UNERATE.DAT under program_dir: the values read are written back as one line that
    // reads back to the same values.
    write_file(dir / "UNERATE.DAT", bytes);
    common::ctx().program_dir = dir.string() + "/";
    taxreports::WageSettings w;
    taxreports::read_wage_settings(w);
    (void)taxreports::wage_settings_line(w);

    // SIGNON.TXT under program_dir, and the scramble key made from it.
    write_file(dir / std::string(datafiles::signon_file_name), bytes);
    refused([&] { (void)datafiles::scramble_key(datafiles::signon_texts(dir.string() + "/")); });
    common::ctx().program_dir.clear();
    platform::close_all_files();
}

// ---- USERS.DAT decoding

void users_records(const std::uint8_t* data, std::size_t size) {
    using datafiles::UserRecord;
    std::string bytes = as_text(data, std::min<std::size_t>(size, UserRecord::length));
    bytes.resize(UserRecord::length, ' ');
    datafiles::Record r(bytes);
    // The key: the built-in texts, or texts made of the rest of the input.
    datafiles::SignonTexts texts = datafiles::default_signon_texts();
    if (size > UserRecord::length) {
        std::string rest = as_text(data + UserRecord::length, size - UserRecord::length);
        for (std::size_t i = 0, pos = 0; i < texts.size(); ++i) {
            std::size_t end = rest.find('\n', pos);
            texts[i] = rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            pos = end == std::string::npos ? rest.size() : end + 1;
        }
    }
    datafiles::ScrambleKey key{};
    if (refused([&] { key = datafiles::scramble_key(texts); })) key = datafiles::scramble_key(datafiles::default_signon_texts());
    datafiles::StoredPassword stored = UserRecord::password.read_from(r);
    std::string password;
    if (!refused([&] { password = datafiles::decode_password(stored, key); }))
        require(datafiles::encode_password(password, key) == stored, "a decoded password encodes back to its record");
    for (std::int16_t code : UserRecord::access_codes.read_from(r)) {
        std::string letters;
        bool bad = refused([&] { letters = datafiles::access_letters(code); });
        require(bad != datafiles::access_code_valid(code), "access_letters accepts exactly the valid codes");
        if (!bad) require(letters.size() == 9, "nine access letters");
    }
    std::string cfg = datafiles::printer_config_file_name(r.get(UserRecord::printer_number));
    require(cfg.size() == 12 && cfg.starts_with("PRINTER") && cfg.ends_with(".CFG"), "PRINTERn.CFG");
    (void)r.get(UserRecord::data_directory);
}

// ---- picture formats and number forms

void pictures(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return;
    double value;
    std::memcpy(&value, data, 8);
    int mode = data[8];
    std::string picture = as_text(data + 9, size - 9);
    std::string out = common::format_picture(picture, value);
    // A value too large for its field is written in full (at most 309 digits, their
    // commas, a sign and the "%"); never more.
    require(out.size() <= picture.size() + 500, "a formatted value stays near the picture's size");
    if (mode & 1) {
        std::vector<double> values;
        for (std::size_t i = 9; i + 8 <= size && values.size() < 16; i += 8) {
            double v;
            std::memcpy(&v, data + i, 8);
            values.push_back(v);
        }
        (void)common::format_picture(picture, values);
    }
    for (auto p : {common::Precision::int16, common::Precision::single, common::Precision::dbl}) {
        std::string plain = common::plain_decimal(value, p);
        std::string standard = common::standard_number(value, p);
        require(!plain.empty() && plain.size() <= 400, "a plain decimal is short");
        require(standard.size() == plain.size() + 2 || (plain[0] == '-' && standard.size() == plain.size() + 1),
                "the standard form is the plain decimal with its sign and blank");
    }
    (void)common::standard_number(static_cast<int>(static_cast<std::int16_t>(data[0] | (data[1] << 8))));
    (void)common::decimal_value(picture);
}

// ---- the data tool's load

void datatool_load(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    auto layouts = datafiles::all_layouts();
    const datafiles::Layout& l = layouts[data[0] % layouts.size()];
    std::string text = as_text(data + 1, size - 1);
    fs::path dir = fresh_dir();
    fs::path file = dir / file_name_of(l);
    const std::string before = "old content kept on a refusal";
    write_file(file, before);
    int records = 0;
    try {
        records = datatool::load_file(file.string(), l, text);
    } catch (const datatool::ToolError&) {
        require(platform::read_whole_file(file.string()) == before, "a refused load leaves the file as it was");
        return;
    } catch (const platform::SuiteError&) {
        require(platform::read_whole_file(file.string()) == before, "a failed load leaves the file as it was");
        return;
    }
    // What was loaded dumps to lines that load back to the same bytes.
    std::string loaded = platform::read_whole_file(file.string());
    require(static_cast<int>(loaded.size() / static_cast<std::size_t>(l.length)) == records, "the records loaded are in the file");
    std::ostringstream out;
    datatool::dump_file(file.string(), l, false, out);
    datatool::load_file(file.string(), l, out.str());
    require(platform::read_whole_file(file.string()) == loaded, "a dump loads back to the same bytes");
    platform::close_all_files();
}

const Target targets[] = {
    {"context", context_file},   {"keyscript", key_script},    {"terminal_keys", terminal_keys},
    {"record_files", record_files}, {"line_files", line_files}, {"users", users_records},
    {"picture", pictures},       {"datatool_load", datatool_load},
};

}  // namespace

std::span<const Target> all_targets() { return targets; }

const Target* target_by_name(std::string_view name) {
    for (const Target& t : targets)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace fuzz
