#pragma once
// A view that wants every mouse move traced, also the ones a gesture of another widget
// would swallow (clips that hang on the pointer follow it across the window).

class TraceMouseMoveRequest {
public:
    virtual bool wantsTracedMoves() const = 0;

protected:
    ~TraceMouseMoveRequest() = default;
};
