/*
 * Turns file bytes into a JSON document or a short, readable reason. read_file chains read_text,
 * which turns away folders, special files and oversized files before loading them, and parse,
 * which measures the nesting first and then lets the library's parser send its events to a
 * Builder. The Builder keeps a stack of open lists and objects, records a syntax error and can
 * close what was finished before it. locate turns error offsets into line and column, and
 * reason_of trims the library's messages.
 */
#include "platform/core/JsonReader.h"

#include "platform/core/Excerpt.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Builds the document from the parser's events, like the library's own builder, and on a syntax
// error keeps what was finished before it when asked to.
class Builder : public nlohmann::json_sax<json> {
  public:
    explicit Builder(bool keep_partial) : keep_partial_(keep_partial) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& name) override {
        // The name waits here until its value is complete; a member cut off by an error therefore
        // never appears in the object.
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return finish(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return finish(); }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        failed_ = true;
        error_byte_ = position;
        error_what_ = ex.what();
        if (!keep_partial_) {
            open_.clear();
            root_ = nullptr;
            return false;
        }
        // Closes the open levels from the inside out, handing each object to its parent and
        // dropping each list. For {"a":1,"b":[2,{"c":3 the inner object goes into the list, the
        // list is dropped, and {"a":1} becomes the root. A root list that was never closed leaves
        // the root null.
        while (!open_.empty()) {
            json value = std::move(open_.back().value);
            open_.pop_back();
            if (value.is_object()) add(std::move(value));
        }
        return false;
    }

    bool failed() const { return failed_; }
    std::size_t error_byte() const { return error_byte_; }
    const std::string& error_what() const { return error_what_; }
    json& result() { return root_; }

  private:
    struct Open {
        json value;
        // For an object, the member whose value is being read; lists leave it empty.
        std::string key;
    };

    bool add(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (Open& top = open_.back(); top.value.is_array()) {
            top.value.push_back(std::move(value));
        } else {
            // Assignment, not insertion: when a name occurs twice in one object, the later value
            // wins.
            top.value[top.key] = std::move(value);
        }
        return true;
    }
    bool open(json empty) {
        open_.push_back({std::move(empty), {}});
        return true;
    }
    bool finish() {
        // Taken off the stack before add runs, so that add sees the parent on top and not the
        // finished value itself.
        json value = std::move(open_.back().value);
        open_.pop_back();
        return add(std::move(value));
    }

    bool keep_partial_;
    // Levels not yet closed, outermost first; when it is empty, the next value becomes the root.
    std::vector<Open> open_;
    json root_;
    bool failed_ = false;
    std::size_t error_byte_ = 0;
    std::string error_what_;
};

void locate(std::string_view text, std::size_t offset, JsonReader::SyntaxError& error) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    error.line = line;
    error.column = offset - line_start + 1;
}

// The first bracket that opens a level beyond the limit, or npos. Strings (with their escapes)
// and, where allowed, comments are skipped; anything else malformed is left to the parser.
std::size_t too_deep_at(std::string_view text, bool comments) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Steps over the escaped character, so that \" does not end the string and
                // brackets after it are not counted.
                if (text[i] == '\\') ++i;
            }
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            // An unclosed comment swallows the rest of the text, so no further bracket can count;
            // the parser reports the error.
            if (end == std::string_view::npos) return std::string_view::npos;
            i = end + 1;
        } else if (c == '[' || c == '{') {
            // With a limit of 200, this returns the bracket that would open level 201.
            if (++depth > JsonReader::k_max_depth) return i;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket may take the depth below zero; that is harmless, as the
            // parser stops at that bracket anyway.
            --depth;
        }
    }
    return std::string_view::npos;
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ...; last read:
// '<bytes>'" -> "syntax error ...; last read: '<escaped excerpt>'". The library's id and its own
// position go; the bytes it quotes are outside data and are escaped and shortened.
std::string reason_of(std::string what) {
    // A match at position 0 is a prefix test. Each piece is cut only when present, so a message in
    // another form passes through whole.
    if (what.rfind("[json.exception.", 0) == 0) {
        const std::size_t close = what.find("] ");
        if (close != std::string::npos) what.erase(0, close + 2);
    }
    if (what.rfind("parse error", 0) == 0) {
        const std::size_t colon = what.find(": ");
        if (colon != std::string::npos) what.erase(0, colon + 2);
    }
    const std::string_view k_last = "; last read: '";
    const std::size_t last = what.find(k_last);
    if (last == std::string::npos) return excerpt(what, 200);
    std::string token = what.substr(last + k_last.size());
    // The closing quote comes off before shortening and is put back below, so the excerpt stays
    // quoted even when its end is cut.
    if (!token.empty() && token.back() == '\'') token.pop_back();
    return excerpt(std::string_view(what).substr(0, last), 200) + std::string(k_last) + excerpt(token) + "'";
}

} // namespace

std::string JsonReader::reason(const std::exception& e) {
    return reason_of(e.what());
}

std::string JsonReader::SyntaxError::text() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

bool JsonReader::parse(std::string_view text, json& out, SyntaxError& error, Options options) {
    if (const std::size_t at = too_deep_at(text, options.comments); at != std::string_view::npos) {
        // Only the levels above the limit are refused: with keep_partial nothing is kept, since
        // the parser never ran.
        out = nullptr;
        locate(text, at, error);
        error.reason = "lists and objects nested deeper than " + std::to_string(k_max_depth) + " levels";
        return false;
    }
    Builder builder(options.keep_partial);
    try {
        // The true asks for strict reading: text after the first complete value is an error too.
        // The return value is not needed, because the Builder remembers a failure.
        json::sax_parse(text, &builder, json::input_format_t::json, true, options.comments);
    } catch (const std::exception& e) {
        // The builder takes every parser error; this is only memory running out.
        out = nullptr;
        error = SyntaxError{1, 1, std::string("cannot read the document: ") + excerpt(e.what(), 200)};
        return false;
    }
    out = std::move(builder.result());
    if (!builder.failed()) return true;
    // The parser counts the bytes it has read, so the offending byte lies one before that. A count
    // of 0 stays 0, since subtracting would wrap around.
    locate(text, builder.error_byte() == 0 ? 0 : builder.error_byte() - 1, error);
    error.reason = reason_of(builder.error_what());
    return false;
}

bool JsonReader::read_text(const fs::path& file, std::string& text, std::string& why) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // The type is tested before ec, because a missing file may set ec as well. If the status
    // cannot be read at all, the open below is still tried and supplies the reason.
    if (status.type() == fs::file_type::not_found) {
        why = "no such file";
        return false;
    }
    if (status.type() == fs::file_type::directory) {
        why = "is a folder, not a file";
        return false;
    }
    if (!ec && !fs::is_regular_file(status)) {
        why = "is not a regular file";
        return false;
    }
    // Measured before reading, so an oversized file is never loaded. The shift by 20 turns bytes
    // into megabytes: 67108864 becomes 64.
    const auto size = fs::file_size(file, ec);
    if (!ec && size > k_max_file_bytes) {
        why = "the file is larger than " + std::to_string(k_max_file_bytes >> 20) + " MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot open the file: " + std::error_code(errno, std::generic_category()).message();
        return false;
    }
    std::ostringstream buffer;
    // An empty file sets the fail flag on buffer, not on in; it passes as empty text, which parse
    // then rejects.
    buffer << in.rdbuf();
    if (in.bad()) {
        why = "read error";
        return false;
    }
    text = std::move(buffer).str();
    return true;
}

// If the file cannot be read, out keeps its old value; after a syntax error it holds what parse
// left there.
bool JsonReader::read_file(const fs::path& file, json& out, std::string& why, Options options) {
    std::string text;
    if (!read_text(file, text, why)) return false;
    SyntaxError error;
    if (parse(text, out, error, options)) return true;
    why = "malformed JSON at " + error.text();
    return false;
}
