// Helpers for the memory-manager and load tests: a worker thread that runs
// steps on request (so a test can interleave two threads in a fixed order),
// and the directory of the running test program.
#pragma once

#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace bvr_test {

// A thread that runs one step at a time: run() hands it a step and waits until
// the step is done. stop() lets the thread end (and so its thread detach run).
class step_thread {
 public:
  step_thread() : thread_([this] { loop(); }) {}
  ~step_thread() { stop(); }
  step_thread(const step_thread&) = delete;
  step_thread& operator=(const step_thread&) = delete;

  void run(std::function<void()> step) {
    std::unique_lock<std::mutex> lock(mutex_);
    step_ = std::move(step);
    has_step_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return !has_step_; });
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
      cv_.notify_all();
    }
    thread_.join();
  }

 private:
  void loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      cv_.wait(lock, [this] { return has_step_ || stopping_; });
      if (has_step_) {
        step_();
        step_ = nullptr;
        has_step_ = false;
        cv_.notify_all();
      } else {
        return;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::function<void()> step_;
  bool has_step_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// Runs `fn` in a new thread and waits for the thread to end.
inline void in_fresh_thread(const std::function<void()>& fn) {
  std::thread t(fn);
  t.join();
}

inline std::string program_path() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return std::string(path, static_cast<std::size_t>(n));
}

inline std::string program_dir() {
  const std::string path = program_path();
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace bvr_test
