// One line of the record: a JSON object built in place, in a buffer of its
// own, with no allocation. A line that would not fit is dropped whole.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace probe {

class Line {
public:
    // Every line starts with the record's version and what it tells of.
    Line(const char* event, double time);

    void text(const char* name, const char* value);  // none is null
    void number(const char* name, double value);      // null unless finite and below 1e15
    void integer(const char* name, int64_t value);
    void boolean(const char* name, bool value);
    void null(const char* name);
    // Lists of values, each as its one-value kind above writes it.
    void integers(const char* name, const int64_t* values, size_t count);
    void numbers(const char* name, const double* values, size_t count);
    void texts(const char* name, const char* const* values, size_t count);

    // The finished line, with its newline; none when it overflowed.
    const char* finished(size_t* length);

private:
    void put(char c);
    void put(const char* s);
    void key(const char* name);
    void unsignedDigits(uint64_t value);
    void textValue(const char* value);
    void integerValue(int64_t value);
    void numberValue(double value);

    static constexpr size_t capacity = 1024;
    char buffer_[capacity];
    size_t length_ = 0;
    bool overflowed_ = false;
};

// The record's version: a reader takes what it knows of a line of another.
inline constexpr int recordVersion = 1;

}  // namespace probe
