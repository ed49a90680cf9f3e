#include "capture/sound_worker.h"

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "capture/sound_api.h"

namespace {

struct Job {
  SoundTicket ticket = 0;
  SoundRequest request;
  SoundReturned returned = nullptr;
  // Guarded by Worker::mutex.
  bool done = false;
  bool given_up = false;
  SoundReply reply;
};

struct Worker {
  std::mutex mutex;
  std::condition_variable wake;  // a job was queued, or quit
  std::condition_variable idle;  // a job was finished
  std::deque<std::shared_ptr<Job>> queue;
  // Jobs with somebody to tell, from hand-over until their return has been
  // told on the main thread.
  std::map<SoundTicket, std::shared_ptr<Job>> told;
  int unfinished = 0;  // queued or running
  bool quit = false;
  std::thread thread;
};

// Made on the first call, ended by stop_sound_worker. Left alive (never
// destroyed) when a call is stuck at the end of the process.
Worker* worker = nullptr;

SoundTicket last_ticket = 0;  // GTK main thread

SoundReply execute(const SoundRequest& r) {
  const SoundApi& api = sound_api();
  SoundReply reply;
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

// The stream that a given-up call leaves behind, to be closed: the one a
// late open gave, or the one a start or stop was for.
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

// Idle source on the GTK main thread: tells a job's return. Reading the job
// under the worker's mutex is also what orders everything the call did
// before the return is acted on.
// The ticket travels as the source's data itself: nothing is shared but the
// job, which is read under the mutex.
static_assert(sizeof(SoundTicket) <= sizeof(gsize), "a ticket fits in a pointer");

gboolean tell_return(gpointer data) {
  const SoundTicket ticket = GPOINTER_TO_SIZE(data);
  if (worker == nullptr) return G_SOURCE_REMOVE;  // ended since
  std::shared_ptr<Job> job;
  {
    std::lock_guard<std::mutex> lock(worker->mutex);
    auto it = worker->told.find(ticket);
    if (it == worker->told.end()) return G_SOURCE_REMOVE;
    job = it->second;
    worker->told.erase(it);
  }
  job->returned(ticket, job->reply);
  return G_SOURCE_REMOVE;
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
      lock.unlock();
      SoundReply reply = execute(job->request);
      lock.lock();
      job->reply = reply;
    }
    job->done = true;
    // Given up, before or during the call: the clean-up is the worker's. (A
    // call given up after this point is cleaned up by abandon_call.)
    if (job->given_up) {
      if (PaStream* stream = left_behind(*job)) {
        lock.unlock();
        sound_api().close(stream);
        lock.lock();
      }
    }
    --w->unfinished;
    w->idle.notify_all();
    if (job->returned != nullptr)
      g_idle_add_full(G_PRIORITY_DEFAULT, tell_return, GSIZE_TO_POINTER(job->ticket), nullptr);
  }
}

Worker& the_worker() {
  if (worker == nullptr) {
    worker = new Worker;
    worker->thread = std::thread(run_worker, worker);
  }
  return *worker;
}

// The job of `ticket` while its return is still to be told; null otherwise.
// Under the worker's mutex.
std::shared_ptr<Job> told_job(SoundTicket ticket) {
  if (worker == nullptr) return nullptr;
  auto it = worker->told.find(ticket);
  return it == worker->told.end() ? nullptr : it->second;
}

}  // namespace

SoundTicket hand_to_worker(const SoundRequest& request, SoundReturned returned) {
  Worker& w = the_worker();
  auto job = std::make_shared<Job>();
  job->ticket = ++last_ticket;
  job->request = request;
  job->returned = returned;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.queue.push_back(job);
    if (returned != nullptr) w.told[job->ticket] = job;
    ++w.unfinished;
  }
  w.wake.notify_one();
  return job->ticket;
}

bool give_up_call(SoundTicket ticket) {
  if (worker == nullptr) return false;
  std::lock_guard<std::mutex> lock(worker->mutex);
  std::shared_ptr<Job> job = told_job(ticket);
  if (job == nullptr || job->done) return false;
  job->given_up = true;
  return true;
}

void abandon_call(SoundTicket ticket) {
  if (worker == nullptr) return;
  PaStream* to_close = nullptr;
  {
    std::lock_guard<std::mutex> lock(worker->mutex);
    std::shared_ptr<Job> job = told_job(ticket);
    if (job == nullptr || job->given_up) return;
    job->given_up = true;
    // Returned already, its return not yet told: the worker is past its
    // clean-up, so the close is handed over here.
    if (job->done) to_close = left_behind(*job);
  }
  if (to_close != nullptr) close_stream_later(to_close);
}

void close_stream_later(PaStream* stream) {
  SoundRequest r;
  r.call = SoundCall::kClose;
  r.stream = stream;
  hand_to_worker(r, nullptr);
}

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
  // Returns not yet told stay unanswered: the idle sources find no job.
  delete worker;
  worker = nullptr;
  return true;
}
