#include "capture/server_sound.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "signal/server_sources.h"
#include "signal/stream_parameters.h"

namespace {

const char kClientName[] = "Ondulo";

// --- The sources, listed once at start-up (GTK main thread) ---

std::vector<ServerSourceEntry> entries;
std::vector<PaDeviceInfo> infos;  // names point into `entries`
std::optional<int> server_rate;

struct Listing {
  std::vector<ServerSource> sources;
  std::optional<int> rate;
  std::string default_source;
  bool server_told = false;
  bool sources_told = false;
  bool failed = false;
};

void told_server(pa_context*, const pa_server_info* info, void* data) {
  auto* l = static_cast<Listing*>(data);
  if (info != nullptr && info->sample_spec.rate > 0) l->rate = static_cast<int>(info->sample_spec.rate);
  if (info != nullptr && info->default_source_name) l->default_source = info->default_source_name;
  l->server_told = true;
}

void told_source(pa_context*, const pa_source_info* info, int eol, void* data) {
  auto* l = static_cast<Listing*>(data);
  if (eol < 0) {
    l->failed = true;
    return;
  }
  if (eol > 0 || info == nullptr) {
    l->sources_told = true;
    return;
  }
  ServerSource s;
  s.name = info->name ? info->name : "";
  s.description = info->description ? info->description : "";
  s.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
  s.sink = info->monitor_of_sink_name ? info->monitor_of_sink_name : "";
  s.rate = static_cast<int>(info->sample_spec.rate);
  s.channels = info->sample_spec.channels;
  l->sources.push_back(s);
}

void listing_state(pa_context* c, void* data) {
  auto* l = static_cast<Listing*>(data);
  switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
      if (pa_operation* op = pa_context_get_server_info(c, told_server, l)) pa_operation_unref(op);
      if (pa_operation* op = pa_context_get_source_info_list(c, told_source, l)) pa_operation_unref(op);
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      l->failed = true;
      break;
    default:
      break;
  }
}

// --- Capture streams ---

struct ServerStream {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  PaStreamCallback* callback = nullptr;
  int channels = 0;
  double rate = 0;
  size_t frame_bytes = 0;
  // The connection and the stream are ready; cleared by the loop's thread
  // when either fails or ends (the server killed, the source removed).
  std::atomic<bool> alive{false};
  // Started and not stopped since, for `active`.
  std::atomic<bool> started{false};
  // Under the loop's lock: samples go to the callback only while true.
  bool running = false;
  bool overflowed = false;
  // Loop thread only: a frame split between two fragments, and the floats
  // of a fragment the server gave at an address floats cannot be read at.
  size_t carry_bytes = 0;
  alignas(float) unsigned char carry[2 * sizeof(float)] = {};
  std::vector<float> staging;
};

std::mutex registry_mutex;
std::vector<ServerStream*> registry;  // the handles open, under registry_mutex

ServerStream* as_server_stream(PaStream* stream) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  auto* s = reinterpret_cast<ServerStream*>(stream);
  return std::find(registry.begin(), registry.end(), s) != registry.end() ? s : nullptr;
}

double monotonic_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Loop thread: hands `frames` frames to the callback in the buffers PortAudio
// would give it, never more than kFramesPerBuffer at once (what the rings'
// readers allow for in flight).
void hand_on(ServerStream* s, const float* samples, size_t frames) {
  while (frames > 0) {
    const size_t n = std::min(frames, static_cast<size_t>(kFramesPerBuffer));
    // No time stamps: the server gives none per fragment, and the time of
    // delivery would make a fragment the server held back look like lost
    // frames. Frames the server did drop come as the overflow flag.
    const PaStreamCallbackFlags flags = s->overflowed ? paInputOverflow : 0;
    s->overflowed = false;
    s->callback(samples, nullptr, n, nullptr, flags, nullptr);
    samples += n * static_cast<size_t>(s->channels);
    frames -= n;
  }
}

// Loop thread: one fragment of the stream's bytes.
void deliver(ServerStream* s, const unsigned char* data, size_t bytes) {
  const size_t frame = s->frame_bytes;
  if (s->carry_bytes > 0) {
    const size_t take = std::min(frame - s->carry_bytes, bytes);
    std::memcpy(s->carry + s->carry_bytes, data, take);
    s->carry_bytes += take;
    data += take;
    bytes -= take;
    if (s->carry_bytes < frame) return;
    s->carry_bytes = 0;
    hand_on(s, reinterpret_cast<const float*>(s->carry), 1);
  }
  size_t frames = bytes / frame;
  if (reinterpret_cast<uintptr_t>(data) % alignof(float) == 0) {
    hand_on(s, reinterpret_cast<const float*>(data), frames);
    data += frames * frame;
  } else {
    const size_t room = s->staging.size() / static_cast<size_t>(s->channels);
    while (frames > 0) {
      const size_t n = std::min(frames, room);
      std::memcpy(s->staging.data(), data, n * frame);
      hand_on(s, s->staging.data(), n);
      data += n * frame;
      frames -= n;
    }
  }
  s->carry_bytes = bytes % frame;
  std::memcpy(s->carry, data, s->carry_bytes);
}

// Loop thread (the loop's lock held): the server has samples for us. They
// are read and dropped whether or not the stream runs, so nothing stale
// waits for the next start.
void on_read(pa_stream* p, size_t, void* data) {
  auto* s = static_cast<ServerStream*>(data);
  const void* bytes = nullptr;
  size_t size = 0;
  while (pa_stream_peek(p, &bytes, &size) == 0 && size > 0) {
    if (bytes != nullptr && s->running) deliver(s, static_cast<const unsigned char*>(bytes), size);
    // A hole: frames the server does not have, told with the next buffer.
    if (bytes == nullptr) s->overflowed = true;
    pa_stream_drop(p);
  }
}

// Loop thread: the server dropped samples that we did not read in time; the
// next buffer carries paInputOverflow, as PortAudio's would.
void on_overflow(pa_stream*, void* data) { static_cast<ServerStream*>(data)->overflowed = true; }

// Loop thread: the connection's or the stream's state changed; whoever waits
// on the loop looks again.
void on_context_state(pa_context* c, void* data) {
  auto* s = static_cast<ServerStream*>(data);
  const pa_context_state_t state = pa_context_get_state(c);
  if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
    s->alive.store(false, std::memory_order_release);
  pa_threaded_mainloop_signal(s->loop, 0);
}

void on_stream_state(pa_stream* p, void* data) {
  auto* s = static_cast<ServerStream*>(data);
  const pa_stream_state_t state = pa_stream_get_state(p);
  if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
    s->alive.store(false, std::memory_order_release);
  pa_threaded_mainloop_signal(s->loop, 0);
}

struct OperationResult {
  pa_threaded_mainloop* loop;
  bool ok = false;
};

void on_success(pa_stream*, int success, void* data) {
  auto* r = static_cast<OperationResult*>(data);
  r->ok = success != 0;
  pa_threaded_mainloop_signal(r->loop, 0);
}

void on_operation_state(pa_operation*, void* data) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(data), 0);
}

bool context_good(const ServerStream* s) { return PA_CONTEXT_IS_GOOD(pa_context_get_state(s->context)); }

// The loop's lock held: corks or uncorks the stream and waits for the
// server's answer (or for the connection to fail).
bool cork(ServerStream* s, bool corked) {
  if (!s->alive.load(std::memory_order_acquire)) return false;
  OperationResult result{s->loop};
  pa_operation* op = pa_stream_cork(s->stream, corked ? 1 : 0, on_success, &result);
  if (op == nullptr) return false;
  pa_operation_set_state_callback(op, on_operation_state, s->loop);
  while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && context_good(s))
    pa_threaded_mainloop_wait(s->loop);
  // A connection that failed with the answer still due cancels it, and
  // nothing touches `result` after that.
  if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
  const bool ok = pa_operation_get_state(op) == PA_OPERATION_DONE && result.ok;
  pa_operation_unref(op);
  return ok;
}

// Not under the loop's lock: ends the loop's thread, then frees everything.
void tear_down(ServerStream* s) {
  if (s->loop != nullptr) pa_threaded_mainloop_stop(s->loop);
  if (s->stream != nullptr) pa_stream_unref(s->stream);
  if (s->context != nullptr) {
    pa_context_disconnect(s->context);
    pa_context_unref(s->context);
  }
  if (s->loop != nullptr) pa_threaded_mainloop_free(s->loop);
  delete s;
}

// The loop's lock held: connects to the server and waits until it is ready.
bool connect_context(ServerStream* s) {
  s->context = pa_context_new(pa_threaded_mainloop_get_api(s->loop), kClientName);
  if (s->context == nullptr) return false;
  pa_context_set_state_callback(s->context, on_context_state, s);
  // Never start a server of our own: capture is from the one that runs.
  if (pa_context_connect(s->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(s->context);
    if (state == PA_CONTEXT_READY) return true;
    if (!PA_CONTEXT_IS_GOOD(state)) return false;
    pa_threaded_mainloop_wait(s->loop);
  }
}

// The loop's lock held: a corked record stream on `source`, ready.
bool connect_stream(ServerStream* s, const std::string& source) {
  pa_sample_spec sample_format{};
  sample_format.format = PA_SAMPLE_FLOAT32NE;
  sample_format.rate = static_cast<uint32_t>(s->rate);
  sample_format.channels = static_cast<uint8_t>(s->channels);
  pa_channel_map map;
  if (pa_channel_map_init_extend(&map, sample_format.channels, PA_CHANNEL_MAP_DEFAULT) == nullptr)
    return false;
  s->stream = pa_stream_new(s->context, "Capture", &sample_format, &map);
  if (s->stream == nullptr) return false;
  pa_stream_set_state_callback(s->stream, on_stream_state, s);
  pa_stream_set_read_callback(s->stream, on_read, s);
  pa_stream_set_overflow_callback(s->stream, on_overflow, s);
  // The server hands the samples on in fragments of the host period that
  // the PortAudio path reads the device in, so the trace lags no more than
  // there and the loop's thread wakes as seldom.
  const size_t period_frames =
      static_cast<size_t>(buffers_per_host_period(s->rate)) * static_cast<size_t>(kFramesPerBuffer);
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(-1);
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(period_frames * s->frame_bytes);
  // A source that goes away ends the stream, rather than the server moving
  // it to another source behind the user's back.
  const pa_stream_flags_t flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  if (pa_stream_connect_record(s->stream, source.c_str(), &attr, flags) < 0) return false;
  for (;;) {
    const pa_stream_state_t state = pa_stream_get_state(s->stream);
    if (state == PA_STREAM_READY) return true;
    if (!PA_STREAM_IS_GOOD(state)) return false;
    pa_threaded_mainloop_wait(s->loop);
  }
}

}  // namespace

// GTK main thread, at start-up.
void list_server_sources(int wait_ms) {
  pa_mainloop* loop = pa_mainloop_new();
  if (loop == nullptr) return;
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), kClientName);
  Listing listing;
  if (context != nullptr) {
    pa_context_set_state_callback(context, listing_state, &listing);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
      const double deadline = monotonic_seconds() + wait_ms / 1000.0;
      while (!listing.failed && !(listing.server_told && listing.sources_told)) {
        const double left = deadline - monotonic_seconds();
        if (left <= 0) break;
        if (pa_mainloop_prepare(loop, static_cast<int>(left * 1e6) + 1) < 0 || pa_mainloop_poll(loop) < 0 ||
            pa_mainloop_dispatch(loop) < 0)
          break;
      }
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
  pa_mainloop_free(loop);

  // What a client of the default source (ALSA's "default" and "pulse")
  // gets unresampled is that source's rate; the server's own default rate
  // (often 44100 beside a 48000 card) only where the source is not known.
  server_rate = listing.rate;
  for (const ServerSource& source : listing.sources)
    if (listing.sources_told && source.name == listing.default_source && source.rate > 0)
      server_rate = source.rate;
  if (!listing.sources_told) return;  // a list cut short would be a wrong one
  entries = server_source_entries(listing.sources);
  infos.clear();
  for (const ServerSourceEntry& e : entries) {
    PaDeviceInfo info{};
    info.structVersion = 2;
    info.name = e.entry.c_str();
    info.hostApi = -1;  // none of PortAudio's
    info.maxInputChannels = e.channels;
    info.defaultLowInputLatency = kFramesPerBuffer / e.rate;
    info.defaultHighInputLatency = info.defaultLowInputLatency;
    info.defaultSampleRate = e.rate;
    infos.push_back(info);
  }
}

void forget_server_sources() {
  infos.clear();
  entries.clear();
}

int server_source_count() { return static_cast<int>(infos.size()); }

const PaDeviceInfo* server_source_info(int k) {
  return k >= 0 && k < server_source_count() ? &infos[static_cast<size_t>(k)] : nullptr;
}

PaError server_source_supports(int k, const PaStreamParameters* input, double rate) {
  const PaDeviceInfo* info = server_source_info(k);
  if (info == nullptr || input == nullptr) return paInvalidDevice;
  if (input->channelCount < 1 || input->channelCount > std::min(info->maxInputChannels, 2))
    return paInvalidChannelCount;
  if (rate != info->defaultSampleRate) return paInvalidSampleRate;
  switch (input->sampleFormat) {
    case paFloat32:
    case paInt32:
    case paInt24:
    case paInt16:
    case paInt8:
    case paUInt8:
      return paFormatIsSupported;
    default:
      return paSampleFormatNotSupported;
  }
}

std::optional<int> sound_server_rate() { return server_rate; }

// Sound worker.
PaError server_open(PaStream** stream, int k, const PaStreamParameters* input, double rate, unsigned long,
                    PaStreamCallback* callback) {
  const PaError supported = server_source_supports(k, input, rate);
  if (supported != paFormatIsSupported) return supported;
  if (input->sampleFormat != paFloat32 || callback == nullptr) return paSampleFormatNotSupported;
  auto* s = new ServerStream;
  s->callback = callback;
  s->channels = input->channelCount;
  s->rate = rate;
  s->frame_bytes = static_cast<size_t>(s->channels) * sizeof(float);
  s->staging.resize(static_cast<size_t>(kFramesPerBuffer) * static_cast<size_t>(s->channels));
  s->loop = pa_threaded_mainloop_new();
  if (s->loop == nullptr) {
    tear_down(s);
    return paInsufficientMemory;
  }
  pa_threaded_mainloop_set_name(s->loop, "ondulo-capture");
  if (pa_threaded_mainloop_start(s->loop) < 0) {
    pa_threaded_mainloop_free(s->loop);
    s->loop = nullptr;
    tear_down(s);
    return paInternalError;
  }
  pa_threaded_mainloop_lock(s->loop);
  const bool ready = connect_context(s) && connect_stream(s, entries[static_cast<size_t>(k)].name);
  if (ready) s->alive.store(true, std::memory_order_release);
  pa_threaded_mainloop_unlock(s->loop);
  if (!ready) {
    tear_down(s);
    return paDeviceUnavailable;
  }
  {
    std::lock_guard<std::mutex> lock(registry_mutex);
    registry.push_back(s);
  }
  *stream = reinterpret_cast<PaStream*>(s);
  return paNoError;
}

bool is_server_stream(PaStream* stream) { return as_server_stream(stream) != nullptr; }

// Sound worker.
PaError server_start(PaStream* stream) {
  ServerStream* s = as_server_stream(stream);
  if (s == nullptr) return paBadStreamPtr;
  pa_threaded_mainloop_lock(s->loop);
  s->running = true;
  s->carry_bytes = 0;
  const bool ok = cork(s, false);
  if (!ok) s->running = false;
  pa_threaded_mainloop_unlock(s->loop);
  s->started.store(ok, std::memory_order_release);
  return ok ? paNoError : paInternalError;
}

// Sound worker. Once `running` is false (under the loop's lock, which the
// read callback holds) no sample reaches the callback any more, whatever the
// server answers.
PaError server_stop(PaStream* stream) {
  ServerStream* s = as_server_stream(stream);
  if (s == nullptr) return paBadStreamPtr;
  pa_threaded_mainloop_lock(s->loop);
  s->running = false;
  s->started.store(false, std::memory_order_release);
  const bool ok = cork(s, true);
  pa_threaded_mainloop_unlock(s->loop);
  return ok ? paNoError : paInternalError;
}

// GTK main thread, of a stream with no call pending.
PaError server_active(PaStream* stream) {
  ServerStream* s = as_server_stream(stream);
  if (s == nullptr) return paBadStreamPtr;
  return s->started.load(std::memory_order_acquire) && s->alive.load(std::memory_order_acquire) ? 1 : 0;
}

// Sound worker. Says goodbye to the server and waits for its answer, then
// frees everything.
PaError server_close(PaStream* stream) {
  ServerStream* s = as_server_stream(stream);
  if (s == nullptr) return paBadStreamPtr;
  {
    std::lock_guard<std::mutex> lock(registry_mutex);
    registry.erase(std::find(registry.begin(), registry.end(), s));
  }
  pa_threaded_mainloop_lock(s->loop);
  s->running = false;
  bool ok = true;
  if (s->alive.load(std::memory_order_acquire) && pa_stream_disconnect(s->stream) == 0) {
    while (PA_STREAM_IS_GOOD(pa_stream_get_state(s->stream)) && context_good(s))
      pa_threaded_mainloop_wait(s->loop);
    ok = pa_stream_get_state(s->stream) == PA_STREAM_TERMINATED;
  }
  pa_threaded_mainloop_unlock(s->loop);
  tear_down(s);
  return ok ? paNoError : paInternalError;
}
