// BackgroundJob: one piece of work on a thread of its own, whose result comes back by value to
// the thread that started it.
//
// The one way the program works in the background: the starting thread hands the work its
// inputs by value, the work touches nothing else that another thread uses, and its result comes
// back by value through Take, which waits for the thread's end (the join orders every write of
// the work before the reading of the result). Nothing is shared while the work runs, so no lock
// and no reference count decides who may touch what. Done() tells, without waiting, whether Take
// would wait.
#pragma once

#include <atomic>
#include <cassert>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

template <class TResult>
class TBackgroundJob {
public:
    TBackgroundJob() = default;
    // Starts Work (any callable giving a TResult, which may own what it holds) on a thread of
    // its own; when no thread can be had, runs it here, now.
    template <class TWork>
    explicit TBackgroundJob(TWork Work) : State_(std::make_unique<TStateOf<TWork>>(std::move(Work))) {
        Owner_ = std::this_thread::get_id();
        TState* State = State_.get();
        try {
            Thread_ = std::thread([State] { State->Run(); });
        } catch (const std::system_error&) {
            State->Run();
        }
    }
    // A job that is not taken is waited for, and its result dropped.
    ~TBackgroundJob() { Join(); }
    TBackgroundJob(TBackgroundJob&& Other) noexcept = default;
    TBackgroundJob& operator=(TBackgroundJob&& Other) noexcept {
        Join();
        State_ = std::move(Other.State_);
        Thread_ = std::move(Other.Thread_);
        Owner_ = Other.Owner_;
        return *this;
    }
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;

    // Whether a job was started and not yet taken.
    bool Pending() const { return State_ != nullptr; }
    // Whether its work has ended (Take gives the result at once); never waits.
    bool Done() const { return State_ && State_->Finished.load(std::memory_order_acquire); }
    // Waits for the work's end and gives its result; the job is empty afterwards. Only the thread
    // that started it may take it. What the work raised is raised here.
    TResult Take() {
        assert(State_ && "a job taken that was never started");
        assert(Owner_ == std::this_thread::get_id() && "a job taken by another thread than its own");
        Join();
        std::unique_ptr<TState> State = std::move(State_);
        if (State->Error) std::rethrow_exception(State->Error);
        return std::move(*State->Result);
    }

private:
    struct TState {
        virtual ~TState() = default;
        virtual TResult Work() = 0;
        std::optional<TResult> Result;
        std::exception_ptr Error;
        std::atomic<bool> Finished{false};
        void Run() {
            try {
                Result.emplace(Work());
            } catch (...) {
                Error = std::current_exception();
            }
            Finished.store(true, std::memory_order_release);
        }
    };
    template <class TWork>
    struct TStateOf : TState {
        explicit TStateOf(TWork W) : Fn(std::move(W)) {}
        TResult Work() override { return Fn(); }
        TWork Fn;
    };
    void Join() {
        if (Thread_.joinable()) Thread_.join();
    }

    std::unique_ptr<TState> State_;
    std::thread Thread_;
    std::thread::id Owner_;
};
