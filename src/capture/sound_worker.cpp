#include "capture/sound_worker.h"

#include <glib.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "capture/sound_api.h"

namespace {

struct Job {
  SoundRequest request;
  // Guarded by Worker::mutex.
  bool begun = false;
  bool done = false;
  bool given_up = false;
  SoundReply reply;
};

struct Worker {
  std::mutex mutex;
  std::condition_variable wake;  // a job was queued, or quit
  std::condition_variable idle;  // a job was finished
  std::deque<std::shared_ptr<Job>> queue;
  int unfinished = 0;  // queued or running
  bool quit = false;
  std::thread thread;
};

// Made on the first call, ended by stop_sound_worker. Left alive (never
// destroyed) when a call is stuck at the end of the process.
Worker* worker = nullptr;

int waits_in_progress = 0;  // GTK main thread
bool ending = false;        // GTK main thread

SoundReply execute(const SoundRequest& r) {
  const SoundApi& api = sound_api();
  SoundReply reply;
  reply.returned = true;
  switch (r.call) {
    case SoundCall::kOpen:
      reply.result = api.open(&reply.opened, &r.input, r.rate, r.frames_per_buffer, r.callback);
      if (reply.result != paNoError) reply.opened = nullptr;
      break;
    case SoundCall::kStart:
      reply.result = api.start(r.stream);
      break;
    case SoundCall::kStop:
      reply.result = api.stop(r.stream);
      break;
    case SoundCall::kClose:
      reply.result = api.close(r.stream);
      break;
    case SoundCall::kTerminate:
      reply.result = api.terminate();
      break;
  }
  return reply;
}

// The stream that a given-up call leaves behind, for the worker to close:
// the one a late open gave, or the one a start or stop was for.
PaStream* left_behind(const Job& job) {
  switch (job.request.call) {
    case SoundCall::kOpen:
      return job.done ? job.reply.opened : nullptr;
    case SoundCall::kStart:
    case SoundCall::kStop:
      return job.request.stream;
    case SoundCall::kClose:
    case SoundCall::kTerminate:
      return nullptr;
  }
  return nullptr;
}

void run_worker(Worker* w) {
  std::unique_lock<std::mutex> lock(w->mutex);
  for (;;) {
    w->wake.wait(lock, [w] { return w->quit || !w->queue.empty(); });
    if (w->queue.empty()) return;  // quit, nothing left
    std::shared_ptr<Job> job = w->queue.front();
    w->queue.pop_front();
    // A call given up before it began is dropped; a close is carried out
    // all the same, since nobody else will close that stream.
    if (!job->given_up || job->request.call == SoundCall::kClose) {
      job->begun = true;
      lock.unlock();
      SoundReply reply = execute(job->request);
      lock.lock();
      job->reply = reply;
      job->done = true;
    }
    if (job->given_up) {
      if (PaStream* stream = left_behind(*job)) {
        lock.unlock();
        sound_api().close(stream);
        lock.lock();
      }
    }
    --w->unfinished;
    w->idle.notify_all();
    // The waiting main loop looks again.
    g_main_context_wakeup(nullptr);
  }
}

Worker& the_worker() {
  if (worker == nullptr) {
    worker = new Worker;
    worker->thread = std::thread(run_worker, worker);
  }
  return *worker;
}

// `waited_for` false: nobody waits, the call is the worker's from the start.
std::shared_ptr<Job> hand_over(const SoundRequest& request, bool waited_for) {
  Worker& w = the_worker();
  auto job = std::make_shared<Job>();
  job->request = request;
  job->given_up = !waited_for;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.queue.push_back(job);
    ++w.unfinished;
  }
  w.wake.notify_one();
  return job;
}

gboolean wake_only(gpointer) { return G_SOURCE_REMOVE; }

}  // namespace

SoundReply call_sound_library(const SoundRequest& request, int wait_ms, SoundWaiter waiter) {
  std::shared_ptr<Job> job = hand_over(request, true);
  Worker& w = *worker;
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(wait_ms) * 1000;
  // Wakes the loop below at the deadline, when nothing else does.
  GSource* timer = g_timeout_source_new(static_cast<guint>(wait_ms > 0 ? wait_ms : 0));
  g_source_set_callback(timer, wake_only, nullptr, nullptr);
  g_source_attach(timer, nullptr);
  ++waits_in_progress;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(w.mutex);
      const bool give_up = g_get_monotonic_time() >= deadline || (waiter == SoundWaiter::kHandler && ending);
      if (job->done || give_up) {
        if (!job->done) job->given_up = true;
        break;
      }
    }
    g_main_context_iteration(nullptr, TRUE);
  }
  --waits_in_progress;
  g_source_destroy(timer);
  g_source_unref(timer);
  std::lock_guard<std::mutex> lock(w.mutex);
  return job->given_up ? SoundReply{} : job->reply;
}

void close_stream_later(PaStream* stream) {
  SoundRequest r;
  r.call = SoundCall::kClose;
  r.stream = stream;
  hand_over(r, false);
}

bool sound_wait_in_progress() { return waits_in_progress > 0; }

void end_sound_waits() {
  ending = true;
  g_main_context_wakeup(nullptr);
}

bool sound_waits_ended() { return ending; }

bool sound_worker_idle_within(int wait_ms) {
  if (worker == nullptr) return true;
  std::unique_lock<std::mutex> lock(worker->mutex);
  return worker->idle.wait_for(lock, std::chrono::milliseconds(wait_ms),
                               [] { return worker->unfinished == 0; });
}

bool stop_sound_worker() {
  if (worker == nullptr) return true;
  {
    std::lock_guard<std::mutex> lock(worker->mutex);
    if (worker->unfinished != 0) return false;
    worker->quit = true;
  }
  worker->wake.notify_one();
  worker->thread.join();
  delete worker;
  worker = nullptr;
  return true;
}
