// The threads a walk of lines runs its helpers on: the Windows build starts
// them with the system's own calls and a small stack, tests with
// std::thread.
#pragma once

class WalkThreads {
public:
    using Run = void (*)(void* context);

    // Starts a thread running run(context); false when the system gives
    // none.
    virtual bool Start(Run run, void* context) = 0;
    // Waits for every thread started to end.
    virtual void JoinAll() = 0;

protected:
    ~WalkThreads() = default;
};
