#pragma once
// The message of the ECorvinaError an action raises, for tests that compare texts.
#include <functional>
#include <string>

#include "core/ErrorsU.h"

namespace corvina::testutil {

inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ECorvinaError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace corvina::testutil
