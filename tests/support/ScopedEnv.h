#pragma once

#include "support/Environment.h"

#include <cstdlib>
#include <optional>
#include <string>

// Sets (or, with std::nullopt, unsets) an environment variable for the
// lifetime of the object and restores its former state afterwards (see
// support/Environment.h for what an empty value does on Windows).
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name), old_(GetEnv(name))
    {
        if (value)
            SetEnv(name, value->c_str());
        else
            UnsetEnv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            SetEnv(name_.c_str(), old_->c_str());
        else
            UnsetEnv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};
