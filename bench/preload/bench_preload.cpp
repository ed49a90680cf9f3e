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
// ONDULO_BENCH_INPUT_LATENCY=S asks PortAudio for S seconds of input latency
// instead of what the program asks for, to see what the latency choice costs.
#include <dlfcn.h>
#include <elf.h>
#include <gtk/gtk.h>
#include <link.h>
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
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

// Finds global variables of the program by name in its symbol table (the
// program keeps no dynamic symbols for them).
void* program_symbol(const char* wanted) {
  std::ifstream exe("/proc/self/exe", std::ios::binary);
  std::stringstream all;
  all << exe.rdbuf();
  const std::string image = all.str();
  if (image.size() < sizeof(Elf64_Ehdr)) return nullptr;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  const auto* sh = reinterpret_cast<const Elf64_Shdr*>(image.data() + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sh[i].sh_type != SHT_SYMTAB) continue;
    const char* names = image.data() + sh[sh[i].sh_link].sh_offset;
    const auto* sym = reinterpret_cast<const Elf64_Sym*>(image.data() + sh[i].sh_offset);
    const size_t count = sh[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 0; s < count; ++s) {
      if (std::strcmp(names + sym[s].st_name, wanted) != 0) continue;
      // The program is position independent: add where it was loaded.
      uintptr_t base = 0;
      dl_iterate_phdr(
          [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<uintptr_t*>(out) = info->dlpi_addr;
            return 1;  // the first object is the program itself
          },
          &base);
      return reinterpret_cast<void*>(base + sym[s].st_value);
    }
  }
  return nullptr;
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

void write_figures() {
  if (ticks_file == nullptr) return;
  if (FILE* f = std::fopen(ticks_file, "w")) {
    std::fprintf(f,
                 "ticks=%lu slowest_tick_ms=%.2f most_frames_in_one_tick=%u "
                 "least_headroom_frames=%u ticks_over_ring_limit=%lu\n",
                 figures.ticks, figures.slowest_ms, figures.most_frames_in_tick,
                 figures.least_headroom, figures.overrun_ticks);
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

extern "C" PaError Pa_IsFormatSupported(const PaStreamParameters* input,
                                        const PaStreamParameters* output, double rate) {
  using Real = PaError (*)(const PaStreamParameters*, const PaStreamParameters*, double);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "Pa_IsFormatSupported"));
  if (max_rate > 0 && input != nullptr && rate > max_rate) return paInvalidSampleRate;
  return real(input, output, rate);
}

extern "C" PaError Pa_OpenStream(PaStream** stream, const PaStreamParameters* input,
                                 const PaStreamParameters* output, double rate,
                                 unsigned long frames, PaStreamFlags flags,
                                 PaStreamCallback* callback, void* user) {
  using Real = PaError (*)(PaStream**, const PaStreamParameters*, const PaStreamParameters*,
                           double, unsigned long, PaStreamFlags, PaStreamCallback*, void*);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "Pa_OpenStream"));
  if (input_latency > 0 && input != nullptr) {
    PaStreamParameters changed = *input;
    changed.suggestedLatency = input_latency;
    return real(stream, &changed, output, rate, frames, flags, callback, user);
  }
  return real(stream, input, output, rate, frames, flags, callback, user);
}
