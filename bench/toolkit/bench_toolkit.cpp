// How long the toolkit's operations take on the emulated screen and how many pictures each
// hands to the backend (the terminal redraws once per picture). Pauses of the opening
// animation are recorded by the headless backend, not waited.
#include "platform/headless/headless_backend.h"
#include "toolkit/toolkit.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
    // Both figures are averages for one run, so rows measured with 20000 and with 5000 runs
    // compare directly.
    double microseconds;
    double presents;
};

// Calls op `runs` times and averages. The picture count is a difference, so what earlier
// measurements presented on the same backend stays out: 20000 more presents over 5000 runs give
// 4.0. `runs` must be above zero, since both averages divide by it.
Result measure(platform::HeadlessBackend& backend, int runs, const std::function<void()>& op) {
    const int before = backend.presentCount();
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) {
        op();
    }
    // The clock is read before the pictures are counted and divided, so neither is timed.
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    return {took.count() / runs, static_cast<double>(backend.presentCount() - before) / runs};
}

void report(const char* what, const Result& r) {
    std::printf("%-46s %10.2f us %8.1f pictures\n", what, r.microseconds, r.presents);
}

} // namespace

int main() {
    using namespace toolkit;
    platform::HeadlessBackend backend;
    // One toolkit and one backend serve all the measurements, so an operation must leave nothing
    // behind for the next run: each window opened below is closed within the same run.
    Toolkit tk(backend, kPlacardProfile);

    report("QFILL of the whole screen",
           measure(backend, 20000, [&] { QFILL(tk, 1, 1, 25, 80, 176, 0x13); }));
    report("open + close 10 x 60, shadow, at once", measure(backend, 20000, [&] {
               OpenWindow(tk, 8, 10, 10, 60, 0x1F, Frame::DoubleSides, Shadow::Right, Explode::Off);
               CloseWindow(tk);
           }));
    report("open + close 10 x 60, shadow, exploding", measure(backend, 20000, [&] {
               OpenWindow(tk, 8, 10, 10, 60, 0x1F, Frame::DoubleSides, Shadow::Right, Explode::On);
               CloseWindow(tk);
               // Cleared in each run so that records do not pile up over the 20000 runs; the
               // clearing is part of the time shown.
               backend.clearSounds();
           }));
    report("open + close 25 x 80, exploding", measure(backend, 5000, [&] {
               OpenWindow(tk, 1, 1, 25, 80, 0x1F, Frame::Double, Shadow::None, Explode::On);
               CloseWindow(tk);
               backend.clearSounds();
           }));

    // As a screen runs it: the whole menu set from its value each time.
    const Menu menu{.items = {"Create Style", "About       ", "Exit        "},
                    .row = 10,
                    .col = 26,
                    .width = 26,
                    .attr = ColorAttr(14, 1),
                    .highlight = ColorAttr(0, 7),
                    .frame = Frame::DoubleLines,
                    .shadow = Shadow::Right,
                    .explode = Explode::On,
                    .title = "",
                    .defaultItem = 1,
                    .choice = 1};
    report("menu: open, Down twice, Enter", measure(backend, 5000, [&] {
               // The keys are queued before RunMenu starts, so it finds them waiting. From item 1
               // the two Downs lead to item 3, and Enter ends the menu.
               backend.type("{Down}{Down}{Enter}");
               (void)RunMenu(tk, menu);
               backend.clearSounds();
           }));

    const std::string keys = "{Ins}Bulletin of the week{Home}{Del}b{End}{Bksp}K{Enter}";
    // The divisor comes from the parsed script, where {Home} is one key and not six characters.
    const auto keyCount = platform::parseKeyScript(keys).size();
    const Result field = measure(backend, 5000, [&] {
        backend.type(keys);
        EditField(tk, 12, 5, 40, 14, 1, "Banner: ", "", 1, 0);
    });
    // Opening the field and queuing the script are spread over the keys too.
    report("field: 32 keys typed and edited, per key",
           {field.microseconds / static_cast<double>(keyCount),
            field.presents / static_cast<double>(keyCount)});
    return 0;
}
