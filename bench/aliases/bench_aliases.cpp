// How long the aliases of a folder of similar long names take ("bulletin number 00001.txt",
// ...: one stem, so every alias is numbered), beside two peers measured in the same run: the
// name-by-name search the aliases were made with before, and a plain listing of a real folder
// holding the same names. Usage: bench_aliases [COUNT...] (default 2500 10000 20000).
#include "platform/dos_dir.h"
#include "tests/support/alias_oracle.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <typename F> double seconds(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> similarNames(int count) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    char buf[64];
    for (int i = 1; i <= count; ++i) {
        (void)std::snprintf(buf, sizeof buf, "bulletin number %05d.txt", i);
        names.emplace_back(buf);
    }
    return names;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) {
        counts = {2500, 10000, 20000};
    }
    std::printf("%8s %12s %14s %9s %14s %9s\n", "names", "one pass s", "name by name s", "ratio",
                "listing s", "ratio");
    for (const int count : counts) {
        const std::vector<std::string> names = similarNames(count);
        testing_support::TempDir dir;
        for (const std::string& n : names) {
            std::ofstream(dir / n).put('x');
        }
        std::size_t listed = 0;
        const double listing = seconds([&] {
            for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
                listed += e.path().filename().string().size() > 0 ? 1 : 0;
            }
        });
        std::vector<std::string> fast;
        const double onePass = seconds([&] { fast = platform::shortNames(names); });
        std::vector<std::string> slow;
        const double byName = seconds([&] { slow = testing_support::oracleShortNames(names); });
        if (fast != slow || listed != names.size()) {
            std::fprintf(stderr, "the aliases differ from the name-by-name search\n");
            return 1;
        }
        std::printf("%8d %12.4f %14.4f %8.0fx %14.4f %8.2fx\n", count, onePass, byName,
                    byName / onePass, listing, onePass / listing);
    }
    std::printf("ratio: name by name / one pass, and one pass / a plain listing of the folder\n");
    return 0;
}
