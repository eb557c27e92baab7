#pragma once
// Thrown by an element handler to abort a load with a result code; the file-level load
// functions catch it and return the code.

struct ErrorException {
    explicit ErrorException(int code) : code(code) {}
    int code;
};
