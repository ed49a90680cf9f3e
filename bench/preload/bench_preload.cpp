// libondulo_bench_preload.so: measuring aids for the scripts in bench/,
// loaded into the real program with LD_PRELOAD next to the end-to-end test
// driver (which works the widgets). The program itself is unchanged.
//
// ONDULO_BENCH_TICKS=FILE watches the screen refresh: every 40 ms tick is
// timed and the ring write index is read just before and just after it. At
// exit FILE gets one line of key=value figures: ticks, the slowest tick, the
// most frames the capture callback wrote during one tick, the least headroom
// the ring left, and on how many ticks the callback could have overwritten
// the oldest sample the tick reads (the ring limit: that count must be 0).
//
// ONDULO_BENCH_MAX_RATE=R makes every input device refuse sample rates above
// R, as a sound card whose highest rate is R does; the program's device
// catalogue then opens it at R.
//
// With ONDULO_BENCH_TICKS the sound path is watched too, and FILE gets a
// second line: the host period and buffer that the capture device was set to
// (ALSA), how often the capture callback ran and how often the audio thread
// woke up for it (a callback that starts more than 1 ms after the one before
// it ended begins a wake-up; PortAudio runs one callback per 1000 frames of a
// host period), the largest buffer the callback got, and the trace lag: at
// each wake-up, how old the newest frame in the rings is just before the
// callback writes newer ones (the age PortAudio reports for it when it was
// delivered, plus the time since), as median, 99th percentile and largest,
// from the third second of the stream on.
//
// ONDULO_BENCH_INPUT_LATENCY=S asks PortAudio for S seconds of input latency
// instead of what the program asks for, to see what the latency choice costs.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <link.h>
#include <portaudio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRingCells = 131072;

struct ProgramGlobals {
  const std::atomic<uint32_t>* write_index = nullptr;
  const int32_t* samples_across = nullptr;
  const float* samples_per_column = nullptr;
};
ProgramGlobals globals;

// Reads `size` bytes at `offset` of the file into `out`; false when it cannot.
bool read_at(int fd, uint64_t offset, size_t size, std::string* out) {
  out->resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, out->data() + done, size - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Finds global variables of the program by name in its symbol table (the
// program keeps no dynamic symbols for them). Only the headers, the symbol
// table and its names are read: the whole file with its debugging sections
// would add several times its size to the peak memory the benchmarks
// report of the program.
void* program_symbol(const char* wanted) {
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  void* found = nullptr;
  std::string header, sections, symbols, names;
  if (read_at(fd, 0, sizeof(Elf64_Ehdr), &header)) {
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(header.data());
    if (read_at(fd, eh->e_shoff, size_t{eh->e_shnum} * sizeof(Elf64_Shdr), &sections)) {
      const auto* sh = reinterpret_cast<const Elf64_Shdr*>(sections.data());
      for (int i = 0; i < eh->e_shnum && !found; ++i) {
        if (sh[i].sh_type != SHT_SYMTAB || sh[i].sh_link >= eh->e_shnum) continue;
        const Elf64_Shdr& strtab = sh[sh[i].sh_link];
        if (!read_at(fd, sh[i].sh_offset, sh[i].sh_size, &symbols) ||
            !read_at(fd, strtab.sh_offset, strtab.sh_size, &names))
          break;
        const auto* sym = reinterpret_cast<const Elf64_Sym*>(symbols.data());
        const size_t count = sh[i].sh_size / sizeof(Elf64_Sym);
        for (size_t k = 0; k < count; ++k) {
          if (sym[k].st_name >= names.size() || std::strcmp(names.c_str() + sym[k].st_name, wanted) != 0)
            continue;
          // The program is position independent: add where it was loaded.
          uintptr_t base = 0;
          dl_iterate_phdr(
              [](dl_phdr_info* info, size_t, void* out) {
                *static_cast<uintptr_t*>(out) = info->dlpi_addr;
                return 1;  // the first object is the program itself
              },
              &base);
          found = reinterpret_cast<void*>(base + sym[k].st_value);
          break;
        }
      }
    }
  }
  close(fd);
  return found;
}

struct TickFigures {
  unsigned long ticks = 0;
  double slowest_ms = 0;
  uint32_t most_frames_in_tick = 0;
  uint32_t least_headroom = kRingCells;
  unsigned long overrun_ticks = 0;
};
TickFigures figures;
const char* ticks_file = nullptr;

struct WatchedTimeout {
  GSourceFunc function;
  gpointer data;
};

// GTK main thread: runs the program's tick between two readings of the ring
// write index.
gboolean watched_tick(gpointer p) {
  auto* w = static_cast<WatchedTimeout*>(p);
  const uint32_t before = globals.write_index->load(std::memory_order_acquire);
  const gint64 t0 = g_get_monotonic_time();
  const gboolean again = w->function(w->data);
  const gint64 t1 = g_get_monotonic_time();
  const uint32_t after = globals.write_index->load(std::memory_order_acquire);
  // The oldest sample a tick reads lies N + 2999 + k cells behind the index
  // it loaded; the callback may write that many fewer than the ring holds
  // before it reaches it.
  const uint32_t k = static_cast<uint32_t>(*globals.samples_per_column + 1);
  const uint32_t span = static_cast<uint32_t>(*globals.samples_across) + 2999 + k;
  const uint32_t written = (after - before) & (kRingCells - 1);
  const uint32_t headroom = span < kRingCells ? kRingCells - span : 0;
  ++figures.ticks;
  figures.slowest_ms = std::max(figures.slowest_ms, (t1 - t0) / 1000.0);
  figures.most_frames_in_tick = std::max(figures.most_frames_in_tick, written);
  if (again) figures.least_headroom = std::min(figures.least_headroom, headroom);
  if (again && written >= headroom) ++figures.overrun_ticks;
  if (!again) delete w;
  return again;
}

// The sound path. Written by the audio thread only (relaxed atomics, no lock,
// no allocation, no system call: the clock is read through the vDSO) and read
// at exit, after the stream is closed.
constexpr int kLagBins = 2000;  // 0.1 ms each, the last one takes the rest
struct SoundWatch {
  PaStreamCallback* callback = nullptr;  // the program's, set before its stream starts
  std::atomic<double> rate{0};
  std::atomic<unsigned long> callbacks{0}, wakes{0}, largest{0}, lag_samples{0};
  std::atomic<double> first{0}, last_end{0}, newest_age_at_end{-1}, largest_lag{0};
  std::atomic<uint32_t> lag_bins[kLagBins] = {};
  // The capture device's configuration, from the last snd_pcm_hw_params.
  std::atomic<unsigned long> period_frames{0}, buffer_frames{0};
};
SoundWatch sound;

double now_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Audio thread: the program's callback between two looks at the clock.
int watched_callback(const void* input, void* output, unsigned long frames,
                     const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags, void* user) {
  constexpr auto r = std::memory_order_relaxed;
  const double start = now_seconds();
  const double last_end = sound.last_end.load(r);
  if (sound.callbacks.load(r) == 0) sound.first.store(start, r);
  if (last_end == 0 || start - last_end > 0.001) {
    sound.wakes.fetch_add(1, r);
    const double age = sound.newest_age_at_end.load(r);
    // The first two seconds are left out: the sound server hands over at
    // once what it queued while the stream was being opened.
    if (age >= 0 && start - sound.first.load(r) > 2.0) {
      const double lag = age + (start - last_end);
      const int bin = std::min(kLagBins - 1, std::max(0, static_cast<int>(lag * 10000)));
      sound.lag_bins[bin].fetch_add(1, r);
      sound.lag_samples.fetch_add(1, r);
      if (lag > sound.largest_lag.load(r)) sound.largest_lag.store(lag, r);
    }
  }
  sound.callbacks.fetch_add(1, r);
  if (frames > sound.largest.load(r)) sound.largest.store(frames, r);
  const int result = sound.callback(input, output, frames, time, flags, user);
  const double rate = sound.rate.load(r);
  // PortAudio's estimate of when the buffer's first frame was captured; the
  // newest frame is (frames - 1) frames younger.
  if (time != nullptr && time->inputBufferAdcTime > 0 && rate > 0)
    sound.newest_age_at_end.store(time->currentTime - time->inputBufferAdcTime - (frames - 1) / rate, r);
  sound.last_end.store(now_seconds(), r);
  return result;
}

double lag_percentile_ms(double fraction) {
  const unsigned long total = sound.lag_samples.load();
  if (total == 0) return 0;
  const unsigned long wanted = static_cast<unsigned long>(fraction * static_cast<double>(total - 1)) + 1;
  unsigned long seen = 0;
  for (int b = 0; b < kLagBins; ++b) {
    seen += sound.lag_bins[b].load();
    if (seen >= wanted) return (b + 0.5) / 10.0;
  }
  return kLagBins / 10.0;
}

void write_figures() {
  if (ticks_file == nullptr) return;
  if (FILE* f = std::fopen(ticks_file, "w")) {
    std::fprintf(f,
                 "ticks=%lu slowest_tick_ms=%.2f most_frames_in_one_tick=%u "
                 "least_headroom_frames=%u ticks_over_ring_limit=%lu\n",
                 figures.ticks, figures.slowest_ms, figures.most_frames_in_tick, figures.least_headroom,
                 figures.overrun_ticks);
    const double span = sound.last_end.load() - sound.first.load();
    const double per_second = span > 0 ? 1.0 / span : 0;
    std::fprintf(f,
                 "host_period_frames=%lu host_buffer_frames=%lu callbacks_per_s=%.1f wakeups_per_s=%.1f "
                 "largest_callback_frames=%lu lag_ms_median=%.1f lag_ms_p99=%.1f lag_ms_max=%.1f\n",
                 sound.period_frames.load(), sound.buffer_frames.load(),
                 static_cast<double>(sound.callbacks.load()) * per_second,
                 static_cast<double>(sound.wakes.load()) * per_second, sound.largest.load(),
                 lag_percentile_ms(0.5), lag_percentile_ms(0.99), 1000 * sound.largest_lag.load());
    std::fclose(f);
  }
}

double max_rate = 0;
double input_latency = 0;

__attribute__((constructor)) void start_preload() {
  if (const char* r = std::getenv("ONDULO_BENCH_MAX_RATE")) max_rate = std::atof(r);
  if (const char* l = std::getenv("ONDULO_BENCH_INPUT_LATENCY")) input_latency = std::atof(l);
  ticks_file = std::getenv("ONDULO_BENCH_TICKS");
  if (ticks_file == nullptr) return;
  globals.write_index = static_cast<const std::atomic<uint32_t>*>(program_symbol("ulPointer"));
  globals.samples_across = static_cast<const int32_t*>(program_symbol("iOrnSayisi"));
  globals.samples_per_column = static_cast<const float*>(program_symbol("fSampleNumDivPix"));
  if (globals.write_index == nullptr || globals.samples_across == nullptr ||
      globals.samples_per_column == nullptr) {
    std::fprintf(stderr, "bench preload: program symbols not found; ticks not watched\n");
    ticks_file = nullptr;
    return;
  }
  std::atexit(write_figures);
}

}  // namespace

// The program's 40 ms refresh timer is the only 40 ms timeout it adds; it
// is wrapped so that its ticks can be watched. Every other call goes through
// unchanged.
extern "C" guint g_timeout_add(guint interval, GSourceFunc function, gpointer data) {
  using Real = guint (*)(guint, GSourceFunc, gpointer);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "g_timeout_add"));
  if (ticks_file != nullptr && interval == 40 && function != nullptr)
    return real(interval, watched_tick, new WatchedTimeout{function, data});
  return real(interval, function, data);
}

extern "C" PaError Pa_IsFormatSupported(const PaStreamParameters* input, const PaStreamParameters* output,
                                        double rate) {
  using Real = PaError (*)(const PaStreamParameters*, const PaStreamParameters*, double);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "Pa_IsFormatSupported"));
  if (max_rate > 0 && input != nullptr && rate > max_rate) return paInvalidSampleRate;
  return real(input, output, rate);
}

extern "C" PaError Pa_OpenStream(PaStream** stream, const PaStreamParameters* input,
                                 const PaStreamParameters* output, double rate, unsigned long frames,
                                 PaStreamFlags flags, PaStreamCallback* callback, void* user) {
  using Real = PaError (*)(PaStream**, const PaStreamParameters*, const PaStreamParameters*, double,
                           unsigned long, PaStreamFlags, PaStreamCallback*, void*);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "Pa_OpenStream"));
  PaStreamParameters changed{};
  if (input_latency > 0 && input != nullptr) {
    changed = *input;
    changed.suggestedLatency = input_latency;
    input = &changed;
  }
  // The program has one stream at a time and opens it while none runs.
  if (ticks_file != nullptr && callback != nullptr) {
    sound.callback = callback;
    sound.rate.store(rate);
    callback = watched_callback;
  }
  return real(stream, input, output, rate, frames, flags, callback, user);
}

// PortAudio sets the capture device up through this call; the period and
// buffer it got are kept for the figures.
extern "C" int snd_pcm_hw_params(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
  using Real = int (*)(snd_pcm_t*, snd_pcm_hw_params_t*);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "snd_pcm_hw_params"));
  const int result = real(pcm, params);
  snd_pcm_uframes_t period = 0, buffer = 0;
  int dir = 0;
  if (result == 0 && snd_pcm_stream(pcm) == SND_PCM_STREAM_CAPTURE &&
      snd_pcm_hw_params_get_period_size(params, &period, &dir) == 0 &&
      snd_pcm_hw_params_get_buffer_size(params, &buffer) == 0) {
    sound.period_frames.store(period);
    sound.buffer_frames.store(buffer);
  }
  return result;
}
