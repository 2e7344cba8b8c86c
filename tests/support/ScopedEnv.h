// Sets an environment variable (or removes it) for the life of the object; the old value comes
// back even when a failed assertion leaves the test early.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* Name, std::optional<std::string> Value) : Name_(Name) {
        if (const char* Old = std::getenv(Name)) Old_ = Old;
        if (Value)
            setenv(Name, Value->c_str(), 1);
        else
            unsetenv(Name);
    }
    ~ScopedEnv() {
        if (Old_)
            setenv(Name_, Old_->c_str(), 1);
        else
            unsetenv(Name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* Name_;
    std::optional<std::string> Old_;
};
