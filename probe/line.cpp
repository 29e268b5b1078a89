#include "probe/line.h"

namespace probe {

Line::Line(const char* event, double time) {
    put('{');
    integer("v", recordVersion);
    text("event", event);
    number("t", time);
}

void Line::put(char c) {
    if (length_ + 2 >= capacity) {  // room kept for the closing brace and the newline
        overflowed_ = true;
        return;
    }
    buffer_[length_++] = c;
}

void Line::put(const char* s) {
    while (*s) put(*s++);
}

void Line::key(const char* name) {
    if (length_ > 1) put(',');
    put('"');
    put(name);
    put("\":");
}

// Class names and system strings are all the text a line holds: quotes,
// backslashes and control characters are escaped, other bytes kept as UTF-8.
void Line::text(const char* name, const char* value) {
    key(name);
    textValue(value);
}

void Line::textValue(const char* value) {
    if (!value) return put("null");
    put('"');
    constexpr char hex[] = "0123456789abcdef";
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(value); *c; ++c) {
        if (*c == '"' || *c == '\\') {
            put('\\');
            put(static_cast<char>(*c));
        } else if (*c < 0x20) {
            put("\\u00");
            put(hex[*c >> 4]);
            put(hex[*c & 15]);
        } else {
            put(static_cast<char>(*c));
        }
    }
    put('"');
}

void Line::unsignedDigits(uint64_t value) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) put(digits[--count]);
}

void Line::integer(const char* name, int64_t value) {
    key(name);
    integerValue(value);
}

void Line::integerValue(int64_t value) {
    if (value < 0) {
        put('-');
        unsignedDigits(static_cast<uint64_t>(-(value + 1)) + 1);
    } else {
        unsignedDigits(static_cast<uint64_t>(value));
    }
}

// Three decimals, rounded: the record's values are points, points a second,
// seconds, scales and window levels.
void Line::number(const char* name, double value) {
    key(name);
    numberValue(value);
}

void Line::numberValue(double value) {
    if (!(value > -1e15 && value < 1e15)) return put("null");
    if (value < 0) {
        put('-');
        value = -value;
    }
    const uint64_t thousandths = static_cast<uint64_t>(value * 1000 + 0.5);
    unsignedDigits(thousandths / 1000);
    const uint64_t fraction = thousandths % 1000;
    if (fraction) {
        put('.');
        put(static_cast<char>('0' + fraction / 100));
        if (fraction % 100) {
            put(static_cast<char>('0' + fraction / 10 % 10));
            if (fraction % 10) put(static_cast<char>('0' + fraction % 10));
        }
    }
}

void Line::boolean(const char* name, bool value) {
    key(name);
    put(value ? "true" : "false");
}

void Line::null(const char* name) {
    key(name);
    put("null");
}

void Line::integers(const char* name, const int64_t* values, size_t count) {
    key(name);
    put('[');
    for (size_t i = 0; i < count; ++i) {
        if (i) put(',');
        integerValue(values[i]);
    }
    put(']');
}

void Line::numbers(const char* name, const double* values, size_t count) {
    key(name);
    put('[');
    for (size_t i = 0; i < count; ++i) {
        if (i) put(',');
        numberValue(values[i]);
    }
    put(']');
}

void Line::texts(const char* name, const char* const* values, size_t count) {
    key(name);
    put('[');
    for (size_t i = 0; i < count; ++i) {
        if (i) put(',');
        textValue(values[i]);
    }
    put(']');
}

const char* Line::finished(size_t* length) {
    if (overflowed_) return nullptr;
    buffer_[length_++] = '}';
    buffer_[length_++] = '\n';
    *length = length_;
    return buffer_;
}

}  // namespace probe
