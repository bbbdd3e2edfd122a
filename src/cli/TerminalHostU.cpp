/*
 * Implements the terminal host: Ctrl-C and SIGTERM become a flag that ProcessMessages polls,
 * DoWork runs due timers and the idle callback, and message boxes and reports go to standard error
 * instead of windows. The signal handler only sets the atomic flag; DoWork, on the loop's thread,
 * clears it and calls OnInterrupt, so the work reacts outside the handler. Questions are answered
 * by AssumeYes or the Answer and Input callbacks, and each message first ends the status line so
 * it never lands on half a progress line.
 */
#include "TerminalHostU.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace corvina::cli {

namespace {
// Shared by the handler and the loop: the constructor clears it, DoWork clears it when handled,
// InterruptPending only reads it.
std::atomic<bool> Interrupted{false};

// SIGTERM (a batch system's time limit, kill) is handled as Ctrl-C is, so the best
// covering is saved either way.
extern "C" void OnSigint(int signal) {
    Interrupted = true;
    // A second one ends the program at once.
    std::signal(signal, SIG_DFL);
}
} // namespace

bool TTerminalHost::InterruptPending() {
    return Interrupted.load();
}

std::string PlainLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only carriage returns are dropped: "a\n\rb" becomes "a\nb".
        if (text[i] == '\r') continue;
        out += text[i];
    }
    return out;
}

// Whether standard error is a terminal is decided once, here; the elapsed seconds count from
// construction.
TStatusLine::TStatusLine()
    : Terminal(isatty(STDERR_FILENO) != 0), Started(std::chrono::steady_clock::now()) {}

void TStatusLine::Show(const std::string& line) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Started).count();
    if (Terminal) {
        // The carriage return goes back to the line's start and ESC[K clears whatever a longer
        // earlier line left there.
        std::fprintf(stderr, "\r%7.1fs %s\x1b[K", seconds, line.c_str());
        Open = true;
    } else {
        std::fprintf(stderr, "%7.1fs %s\n", seconds, line.c_str());
    }
    std::fflush(stderr);
}

void TStatusLine::End() {
    if (Open) std::fputc('\n', stderr);
    Open = false;
}

std::string ReportLine(const TReportTexts& texts) {
    std::string line = texts.Coverage + " | " + texts.Improved;
    // The scoring filters' overall fit; the per-filter lines would not fit one line.
    if (texts.FilterFit.rfind("Non-Guide", 0) == 0)
        line += " | " + texts.FilterFit.substr(0, texts.FilterFit.find('\n'));
    std::string flat;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\r') continue;
        // Line feeds become separators and carriage returns vanish, so "a\n\rb" becomes "a | b".
        flat += line[i] == '\n' ? std::string(" | ") : std::string(1, line[i]);
    }
    return flat;
}

TTerminalHost::TTerminalHost() {
    // Cleared before the handlers go in, so a signal left over from an earlier host is not taken
    // as new.
    Interrupted = false;
    std::signal(SIGINT, OnSigint);
    std::signal(SIGTERM, OnSigint);
}

TTerminalHost::~TTerminalHost() {
    EndStatusLine();
    // Restores default handling, so a signal after the host is gone ends the program.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

void TTerminalHost::DoWork(std::chrono::steady_clock::time_point now) {
    // exchange reads and clears in one step, so each signal runs OnInterrupt at most once.
    if (Interrupted.exchange(false) && OnInterrupt) OnInterrupt();
    // Ticks are collected first and run after the walk, so a tick that creates or destroys timers
    // does not change the map while it is iterated.
    std::vector<std::function<void()>> due;
    for (auto& [id, t] : Timers)
        if (t.Enabled && now >= t.Due) {
            // The next due time counts from now, not from the old Due, so a late timer fires once
            // rather than repeatedly to catch up.
            t.Due = now + std::chrono::milliseconds(t.Interval);
            due.push_back(t.OnTick);
        }
    for (auto& tick : due) tick();
    if (OnIdle) OnIdle();
}

THost::TTimerId TTerminalHost::CreateTimer(int intervalMs, std::function<void()> onTick) {
    // New timers start disabled; ids count up from 1 and are never reused.
    Timers[NextId] = TTimer{intervalMs, false, {}, std::move(onTick)};
    return NextId++;
}

void TTerminalHost::SetTimerEnabled(TTimerId id, bool enabled) {
    auto it = Timers.find(id);
    if (it == Timers.end()) return;
    // Only a switch from off to on restarts the interval; enabling a running timer keeps its due
    // time.
    if (enabled && !it->second.Enabled)
        it->second.Due =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(it->second.Interval);
    it->second.Enabled = enabled;
}

bool TTerminalHost::TimerEnabled(TTimerId id) const {
    auto it = Timers.find(id);
    return it != Timers.end() && it->second.Enabled;
}

void TTerminalHost::DestroyTimer(TTimerId id) {
    Timers.erase(id);
}

bool TTerminalHost::WarningBox(const std::string& text) {
    EndStatusLine();
    std::fprintf(stderr, "warning: %s\n", PlainLines(text).c_str());
    return AssumeYes;
}

bool TTerminalHost::ConfirmBox(const std::string& text) {
    // When Answer is set it replaces both the printed text and AssumeYes.
    if (Answer) return Answer(text);
    EndStatusLine();
    std::fprintf(stderr, "%s\n", PlainLines(text).c_str());
    return AssumeYes;
}

void TTerminalHost::InfoBox(const std::string& text) {
    EndStatusLine();
    std::fprintf(stderr, "%s\n", PlainLines(text).c_str());
}

void TTerminalHost::ErrorBox(const std::string& text) {
    EndStatusLine();
    std::fprintf(stderr, "error: %s\n", PlainLines(text).c_str());
}

bool TTerminalHost::InputBox(const std::string&, const std::string& prompt, std::string& value) {
    // Without an Input callback the box counts as cancelled.
    return Input && Input(prompt, value);
}

bool TTerminalHost::SaveDialog(const std::string&, const std::string&, bool, std::string&, int&) {
    return false; // the command line names its files itself
}

void TTerminalHost::SetClipboardText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

bool TTerminalHost::SetProcessPriority(int32_t priorityClass) {
    // 64 maps to nice 19, 16384 to 10, any other value to 0; lowering the nice value needs
    // privilege, so returning to 0 after 19 can fail and return false.
    const int nice = priorityClass == 64 ? 19 : priorityClass == 16384 ? 10 : 0;
    return setpriority(PRIO_PROCESS, 0, nice) == 0;
}

void TTerminalHost::ShowReport(const TReportTexts& texts) {
    if (OnReport) {
        OnReport(texts);
        return;
    }
    // Quiet only hides the progress line; an OnReport callback still gets every report.
    if (Quiet) return;
    Status.Show(ReportLine(texts));
}

} // namespace corvina::cli
