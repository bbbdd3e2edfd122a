/*
 * Runs the program's run-state machine. SetRunState checks a change with Allowed, shows the new
 * state through the host, then does the work in Transition, restoring and reshowing the old state
 * if that work throws. Starting from cleared builds a random covering; starting from imported
 * validates and prepares the engines over the imported blocks; leaving a full construction clears
 * everything. While the anneal loop is active, commands are narrowed to pause, resume and clear,
 * and a clear is deferred until the loop ends. Also supplies the memory estimate, the stored
 * priority and the auto-save confirmation text.
 */
#include "EnvU.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "AnnealU.h"
#include "ProgramU.h"
#include "core/StringU.h"
#include "coverage/SingleBlockCoverU.h"

namespace corvina {

// A missing MemAvailable line, or a value of 0, below 0, or 2^50 KB and above, falls back to total
// physical memory. When that is unknown too, the result is 0.
int64_t AvailableMemoryBytes() {
    // The kernel's estimate of what can be allocated without swapping.
    std::ifstream meminfo("/proc/meminfo");
    const std::string key = "MemAvailable:";
    for (std::string line; std::getline(meminfo, line);) {
        if (line.compare(0, key.size(), key) != 0) continue;
        long long kilobytes = 0;
        if (std::sscanf(line.c_str() + key.size(), "%lld", &kilobytes) == 1 && kilobytes > 0 &&
            kilobytes < (int64_t{1} << 50))
            return static_cast<int64_t>(kilobytes) * 1024;
    }
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<int64_t>(pages) * pageSize : 0;
}

// Only 64 and 16384 pass through; any other stored value maps to 32.
int32_t PriorityMenuClass(int32_t stored) {
    return stored == 64 || stored == 16384 ? stored : 32;
}

std::string AutoSaveConfirmText(const std::string& folder) {
    return FormatText("The auto-save feature is active and any improvements will be stored in "
                      "%s%s%sDo you want to continue?",
                      "\n\r", folder.c_str(), "\n\r");
}

TEnvironmentClass::TEnvironmentClass(TProgram& program, std::string appFolder)
    : AppFolder(std::move(appFolder)), P(program) {
    // A trailing '/' is added so file names can be appended directly.
    if (!AppFolder.empty() && AppFolder.back() != '/') AppFolder += '/';
    LoadPriority();
}

void TEnvironmentClass::LoadPriority() {
    // 32 stays when the host has no stored value.
    PriorityClass = 32;
    int32_t stored = 0;
    if (P.Host.ReadRegistryInt("Priority", stored)) PriorityClass = stored;
}

void TEnvironmentClass::SetPriority(int32_t priorityClass) {
    // Applied to the process first, then stored under the key LoadPriority reads.
    PriorityClass = priorityClass;
    P.Host.SetProcessPriority(priorityClass);
    P.Host.WriteRegistryInt("Priority", priorityClass);
}

void TEnvironmentClass::ClearAll() {
    if (P.Anneal.LoopActive()) {
        // A command nested in the running loop: the move procedure on the stack still
        // uses the engines and blocks, so the loop stops first and the clear follows.
        P.Anneal.ClearAfterRun();
        return;
    }
    // Filtered-import state is dropped before the run is reset, and the covering store is emptied
    // after it.
    P.Anneal.FilteredImport = false;
    P.Anneal.ResetRun();
    P.Cover.ClearAll();
    P.Host.CloseBlockWindows();
}

void TEnvironmentClass::PrepareEngines() {
    P.Anneal.PrepareEngines();
}

bool TEnvironmentClass::Allowed(TRunState oldState, TRunState newState) const {
    // The full construction is left only by its own work, always towards rsCleared;
    // any other state would claim a run or a covering that does not exist.
    // A command nested in the construction's own work would free what it still uses.
    if (oldState == rsFullConstruction) return newState == rsCleared && !P.Anneal.FullConstruction;
    if (P.Anneal.LoopActive()) {
        // A command nested in the running loop: only what is carried out through
        // flags between moves, or deferred until the loop has ended.
        switch (oldState) {
        case rsRunning:
            return newState == rsPaused || newState == rsCleared;
        case rsPaused:
            return newState == rsPaused || newState == rsRunning || newState == rsCleared;
        case rsCleared:
            return newState == rsCleared;
        default:
            return false;
        }
    }
    // From rsCleared every target except rsPaused is allowed, including rsCleared itself and
    // rsFullConstruction. rsImported cannot be paused, and states outside these cases refuse every
    // change.
    switch (oldState) {
    case rsCleared:
        return newState != rsPaused;
    case rsImported:
        return newState == rsCleared || newState == rsImported || newState == rsRunning;
    case rsRunning:
        return newState == rsCleared || newState == rsPaused;
    case rsPaused:
        return newState == rsCleared || newState == rsPaused || newState == rsRunning;
    default:
        return false;
    }
}

bool TEnvironmentClass::SetRunState(TRunState newState) {
    const TRunState oldState = State;
    if (!Allowed(oldState, newState)) return false;
    // The state is set before Transition runs, so nested calls see it: StartNew's
    // SetRunState(rsCleared) is checked from rsRunning and passes.
    State = newState;
    P.Host.RefreshRunState(State);
    try {
        Transition(oldState, newState);
    } catch (...) {
        // On failure the old state comes back before the rethrow; the transition's partial work is
        // not undone.
        State = oldState;
        P.Host.RefreshRunState(State);
        throw;
    }
    return true;
}

void TEnvironmentClass::ClearWithRefresh() {
    // The refresh runs in the destructor, so the parameter frames are redrawn even when ClearAll
    // throws.
    struct TRefresh {
        THost& Host;
        ~TRefresh() { Host.RefreshParameterFrames(); }
    } refresh{P.Host};
    ClearAll();
}

void TEnvironmentClass::Transition(TRunState oldState, TRunState newState) {
    // Leaving a full construction always clears, and Allowed limits the target to rsCleared.
    if (oldState == rsFullConstruction) {
        ClearAll();
        return;
    }
    switch (oldState) {
    case rsCleared:
        if (newState == rsRunning)
            StartNew();
        else if (newState == rsFullConstruction)
            FullConstruction();
        break;
    case rsImported:
        if (newState == rsCleared) {
            THourglass cursor(P.Host);
            ClearWithRefresh();
        } else if (newState == rsRunning) {
            {
                THourglass cursor(P.Host);
                // false runs only the first-pass checks, without the filter checks.
                P.Anneal.ValidateSettings(false);
                PrepareEngines();
            }
            P.Anneal.StartRun();
        }
        break;
    case rsRunning:
        if (newState == rsCleared) {
            THourglass cursor(P.Host);
            ClearWithRefresh();
        } else if (newState == rsPaused) {
            P.Anneal.PauseRun();
        }
        break;
    case rsPaused:
        if (newState == rsCleared)
            ClearWithRefresh();
        else if (newState == rsRunning)
            P.Anneal.StartRun();
        break;
    default:
        break;
    }
}

void TEnvironmentClass::StartNew() {
    // Declining turns the start into a clear; the state is already rsRunning, so the nested change
    // passes Allowed and clears.
    if (P.Options.ImprovementAutoSaveMode &&
        !P.Host.ConfirmBox(AutoSaveConfirmText(P.Options.ImprovementAutoSaveDir))) {
        SetRunState(rsCleared);
        return;
    }
    {
        THourglass cursor(P.Host);
        ClearAll();
        P.Anneal.ValidateSettings(false);
        const TMainSettings& s = P.Settings;
        // After the clear the store gets the new v and k, then b random blocks.
        if (!P.Cover.SetBlockParameters(s.v, s.k))
            throw ECorvinaError("Invalid parameters or too large to handle...");
        P.Cover.CreateRandom(s.b, P.Random);
        PrepareEngines();
    }
    P.Anneal.StartRun();
}

void TEnvironmentClass::FullConstruction() {
    TMainSettings& s = P.Settings;
    std::string text;
    // The check uses t = m = 1 and one block; if v and k fail it, the state goes back to cleared.
    if (!SingleBlockCoverText(s.v, s.k, 1, 1, 1, 1.0, 1, text)) {
        SetRunState(rsCleared);
        return;
    }
    // m equals k only while SaveFullConstruction runs and is restored on both paths; for example
    // v=10, k=5, m=3 runs with m=5 and returns to 3.
    const int savedM = s.m;
    s.m = s.k;
    try {
        P.Anneal.SaveFullConstruction();
    } catch (...) {
        s.m = savedM;
        SetRunState(rsCleared);
        throw;
    }
    s.m = savedM;
    // Both paths end with a change to rsCleared, which Transition turns into a full clear.
    SetRunState(rsCleared);
}

} // namespace corvina
