// The table of what only a phone can answer (docs/what-you-see.md) is made
// from hostkit's options: each option has a row that names it and its
// answers, the default first, and each row names the tests that show it by
// patterns of their CTest names ("library.Answers/AwayFor.*": the folder, a
// dot and the gtest name, '*' standing for any characters), each matching a
// test of the programs built here; a row with an option names a test that
// loads the library (the library's own, or the probe's beside it).
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "hostkit/hostkit.h"

namespace {

const std::string section = "## What only a phone can answer";

std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
    return cells;
}

std::vector<std::string> codeIn(const std::string& cell) {
    std::vector<std::string> spans;
    for (auto open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
        const auto close = cell.find('`', open + 1);
        if (close == std::string::npos) break;
        spans.push_back(cell.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return spans;
}

bool headedBy(const std::string& header, const std::string& starting) {
    return header.find_first_not_of(' ') != std::string::npos &&
           header.substr(header.find_first_not_of(' ')).rfind(starting, 0) == 0;
}

// What is wrong with the table of `page`: one line a fault, none when it is
// made from `options` and names only tests among `tests`.
std::vector<std::string> faultsOf(const std::string& page, const std::vector<hk::OpenQuestion>& options,
                                  const std::vector<std::string>& tests) {
    std::vector<std::string> faults;
    const auto at = page.find(section + "\n");
    if (at == std::string::npos) return {"no section \"" + section + "\""};
    std::stringstream lines(page.substr(at + section.size() + 1));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line) && line.rfind("## ", 0) != 0;) {
        if (line.rfind("|", 0) == 0) rows.push_back(cellsOf(line));
    }
    if (rows.size() < 3) return {"no table in the section"};
    long shownBy = -1, option = -1;
    for (std::size_t i = 0; i < rows[0].size(); ++i) {
        if (headedBy(rows[0][i], "shown by")) shownBy = static_cast<long>(i);
        if (headedBy(rows[0][i], "option")) option = static_cast<long>(i);
    }
    if (shownBy < 0 || option < 0) return {"no column \"shown by\" or \"option\""};

    std::vector<std::string> named;
    for (std::size_t r = 2; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        const std::string where = "row " + std::to_string(r - 1);
        if (row.size() != rows[0].size()) {
            faults.push_back(where + ": " + std::to_string(row.size()) + " cells");
            continue;
        }
        // The option cell: each option's name, then its answers.
        const std::vector<std::string> spans = codeIn(row[option]);
        bool hasOption = false;
        for (std::size_t s = 0; s < spans.size();) {
            const hk::OpenQuestion* q = nullptr;
            for (const hk::OpenQuestion& o : options) {
                if (o.name == spans[s]) q = &o;
            }
            if (!q) {
                faults.push_back(where + ": \"" + spans[s] + "\" is no option");
                ++s;
                continue;
            }
            hasOption = true;
            named.push_back(q->name);
            std::vector<std::string> answers;
            for (++s; s < spans.size() && answers.size() < q->answers.size(); ++s) answers.push_back(spans[s]);
            if (answers != q->answers) faults.push_back(where + ": " + q->name + "'s answers are not its own, in order");
        }
        // The tests that show it.
        bool library = false;
        const std::vector<std::string> patterns = codeIn(row[shownBy]);
        if (patterns.empty()) faults.push_back(where + ": names no test");
        for (const std::string& pattern : patterns) {
            bool found = false;
            for (const std::string& test : tests) found = found || fnmatch(pattern.c_str(), test.c_str(), 0) == 0;
            if (!found) faults.push_back(where + ": " + pattern + " matches no test");
            library = library || pattern.rfind("library.", 0) == 0 || pattern.rfind("probe.", 0) == 0;
        }
        if (hasOption && !library) faults.push_back(where + ": names no journey of the library");
    }
    for (const hk::OpenQuestion& o : options) {
        bool found = false;
        for (const std::string& n : named) found = found || n == o.name;
        if (!found) faults.push_back(o.name + " has no row");
    }
    return faults;
}

// "<folder>.<suite>.<test>" for each test the program lists.
std::vector<std::string> testsOf(const std::string& folder, const std::string& program) {
    const harness::ChildResult listed = harness::runProgram(program, {program, "--gtest_list_tests"});
    EXPECT_EQ(listed.status, 0) << program << ": " << listed.output;
    std::vector<std::string> tests;
    std::stringstream lines(listed.output);
    std::string suite;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const std::string name = line.substr(0, line.find_first_of(" #", line.find_first_not_of(' ')));
        if (line[0] != ' ') {
            suite = name;
        } else {
            tests.push_back(folder + "." + suite + name.substr(name.find_first_not_of(' ')));
        }
    }
    return tests;
}

std::vector<std::string> builtTests() {
    std::vector<std::string> tests;
    std::stringstream programs(TOVALIN_TEST_PROGRAMS);
    for (std::string entry; std::getline(programs, entry, ',');) {
        const auto equals = entry.find('=');
        for (const std::string& t : testsOf(entry.substr(0, equals), entry.substr(equals + 1))) tests.push_back(t);
    }
    return tests;
}

std::string read(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string joined(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& f : faults) text += f + "\n";
    return text;
}

TEST(PhoneQuestions, TheTableHasARowForEachOptionAndNamesTestsThatAreBuilt) {
    const std::string page = read(TOVALIN_WHAT_YOU_SEE);
    ASSERT_FALSE(page.empty()) << TOVALIN_WHAT_YOU_SEE;
    const std::vector<std::string> tests = builtTests();
    ASSERT_GT(tests.size(), 100u);
    EXPECT_EQ(joined(faultsOf(page, hk::openQuestions(), tests)), "");
}

// The check itself, on a small table: what it finds wrong, in order.
TEST(PhoneQuestions, FindsARowsStaleOptionAnswersAndPatternsAndAnOptionWithoutARow) {
    const std::vector<hk::OpenQuestion> options = {
        {"speed", "?", {"slow", "fast"}, "?"}, {"light", "?", {"on", "off"}, "?"}, {"size", "?", {"s", "l"}, "?"}};
    const std::vector<std::string> tests = {"library.Answers/Speed.Slow", "hostkit.Light.On"};
    const std::string page = section + "\n\n| the question | shown by | option |\n|---|---|---|\n"
                             "| a | `library.Answers/Speed.*` | `speed`: `slow`, `fast` |\n"
                             "| b | `hostkit.Light.*` | `light`: `off`, `on` |\n"
                             "| c | `library.Gone.*` | `weight`: `kg` |\n"
                             "| d | | none |\n"
                             "| e | one cell too many | | |\n\n## Next\n| x | `nothing.*` | `size` |\n";
    EXPECT_EQ(faultsOf(page, options, tests), (std::vector<std::string>{
                                                  "row 2: light's answers are not its own, in order",
                                                  "row 2: names no journey of the library",
                                                  "row 3: \"weight\" is no option",
                                                  "row 3: \"kg\" is no option",
                                                  "row 3: library.Gone.* matches no test",
                                                  "row 4: names no test",
                                                  "row 5: 4 cells",
                                                  "size has no row",
                                              }));
    EXPECT_EQ(faultsOf("# a page\n", options, tests), std::vector<std::string>{"no section \"" + section + "\""});
}

}  // namespace
