#pragma once
// Records the events a document sends, so tests can check which went out and in what
// order. Events are deleted by the subject after notification: only their type and the
// values a test asks for are kept.

#include "basic/Observer.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <cxxabi.h>

struct DocEventLog : public Observer {
    struct Entry {
        std::string type;
        std::vector<long long> values;
    };

    // Returns the values worth keeping of one event (indexes, flags, locators).
    std::function<std::vector<long long>(Event *)> extract = [](Event *) { return std::vector<long long>{}; };

    int notify(ObservedSubject *, Event *event) override
    {
        int status = 0;
        char *name = abi::__cxa_demangle(typeid(*event).name(), nullptr, nullptr, &status);
        entries.push_back({status == 0 ? std::string(name) : typeid(*event).name(), extract(event)});
        std::free(name);
        return 0;
    }

    std::vector<std::string> types() const
    {
        std::vector<std::string> t;
        for (const Entry &e : entries)
            t.push_back(e.type);
        return t;
    }
    int count(const std::string &type) const
    {
        int n = 0;
        for (const Entry &e : entries)
            n += e.type == type;
        return n;
    }
    void clear() { entries.clear(); }

    std::vector<Entry> entries;
};
