#include "capture/sound_api.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

PaError real_is_format_supported(const PaStreamParameters* input, double rate) {
  return Pa_IsFormatSupported(input, nullptr, rate);
}

PaError real_open(PaStream** stream, const PaStreamParameters* input, double rate,
                  unsigned long frames_per_buffer, PaStreamCallback* callback) {
  // A local handle, so that a failed open can never leave a half-made handle
  // in the caller's variable.
  PaStream* opened = nullptr;
  PaError err = Pa_OpenStream(&opened, input, nullptr, rate, frames_per_buffer, paNoFlag, callback, nullptr);
  if (err == paNoError && opened == nullptr) err = paInternalError;
  if (err == paNoError) *stream = opened;
  return err;
}

const SoundApi kRealSoundApi = {
    Pa_Initialize,
    Pa_Terminate,
    Pa_GetDeviceCount,
    Pa_GetDeviceInfo,
    Pa_GetDefaultInputDevice,
    real_is_format_supported,
    real_open,
    Pa_StartStream,
    Pa_StopStream,
    Pa_IsStreamActive,
    Pa_CloseStream,
};

const SoundApi* current_api = &kRealSoundApi;

void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
void quiet_jack(const char*) {}

// PortAudio prints its internal diagnostics ("Expression '...' failed in
// 'src/hostapi/alsa/pa_linux_alsa.c'") with vfprintf on stderr, from the
// calling thread and from its own audio thread, and the installed library
// does not export the function that would redirect them. So the slots
// through which the library reaches vfprintf are pointed at a function that
// prints nothing; the rest of the process keeps the real one. Failures the
// user must know about reach him through hata.
int quiet_vfprintf(FILE*, const char*, va_list) { return 0; }
int quiet_vfprintf_chk(FILE*, int, const char*, va_list) { return 0; }

#if defined(__linux__) && defined(__LP64__)
#define ONDULO_R_SYM ELF64_R_SYM
#define ONDULO_QUIET_PORTAUDIO 1
#endif

#ifdef ONDULO_QUIET_PORTAUDIO
struct LoadedObject {
  ElfW(Addr) bias;
  const ElfW(Sym) * symbols = nullptr;
  const char* names = nullptr;
  uintptr_t relro_begin = 0, relro_end = 0;
};

void point_slot_at(const LoadedObject& object, void** slot, void* function) {
  const uintptr_t page_size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t mask = ~(page_size - 1);
  const uintptr_t address = reinterpret_cast<uintptr_t>(slot);
  void* page = reinterpret_cast<void*>(address & mask);
  // Under full RELRO the slots are read-only once the loader is done: it
  // protects the whole pages of the RELRO segment, the last partial one not.
  const bool read_only = address >= (object.relro_begin & mask) && address < (object.relro_end & mask);
  if (read_only && mprotect(page, page_size, PROT_READ | PROT_WRITE) != 0) return;
  *slot = function;
  if (read_only) mprotect(page, page_size, PROT_READ);
}

void quiet_relocations(const LoadedObject& object, const ElfW(Rela) * rela, size_t bytes) {
  if (rela == nullptr) return;
  for (size_t i = 0; i < bytes / sizeof(ElfW(Rela)); ++i) {
    const ElfW(Sym)& symbol = object.symbols[ONDULO_R_SYM(rela[i].r_info)];
    const char* name = object.names + symbol.st_name;
    void* quiet = nullptr;
    if (std::strcmp(name, "vfprintf") == 0) quiet = reinterpret_cast<void*>(quiet_vfprintf);
    if (std::strcmp(name, "__vfprintf_chk") == 0) quiet = reinterpret_cast<void*>(quiet_vfprintf_chk);
    if (quiet) point_slot_at(object, reinterpret_cast<void**>(object.bias + rela[i].r_offset), quiet);
  }
}

int quiet_portaudio_object(dl_phdr_info* info, size_t, void*) {
  const char* base = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
  base = base ? base + 1 : info->dlpi_name;
  if (base == nullptr || std::strncmp(base, "libportaudio.so", 15) != 0) return 0;

  LoadedObject object{info->dlpi_addr};
  const ElfW(Dyn)* dynamic = nullptr;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn)*>(object.bias + ph.p_vaddr);
    if (ph.p_type == PT_GNU_RELRO) {
      object.relro_begin = object.bias + ph.p_vaddr;
      object.relro_end = object.relro_begin + ph.p_memsz;
    }
  }
  if (dynamic == nullptr) return 1;
  // The loader has made these addresses absolute on most systems; where it
  // has not they are still relative to the load address.
  auto pointer = [&object](ElfW(Addr) p) { return p < object.bias ? p + object.bias : p; };
  const ElfW(Rela)* plt = nullptr;
  const ElfW(Rela)* data = nullptr;
  size_t plt_bytes = 0, data_bytes = 0;
  bool plt_is_rela = false;
  for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
    switch (d->d_tag) {
      case DT_SYMTAB:
        object.symbols = reinterpret_cast<const ElfW(Sym)*>(pointer(d->d_un.d_ptr));
        break;
      case DT_STRTAB:
        object.names = reinterpret_cast<const char*>(pointer(d->d_un.d_ptr));
        break;
      case DT_JMPREL:
        plt = reinterpret_cast<const ElfW(Rela)*>(pointer(d->d_un.d_ptr));
        break;
      case DT_PLTRELSZ:
        plt_bytes = d->d_un.d_val;
        break;
      case DT_PLTREL:
        plt_is_rela = d->d_un.d_val == DT_RELA;
        break;
      case DT_RELA:
        data = reinterpret_cast<const ElfW(Rela)*>(pointer(d->d_un.d_ptr));
        break;
      case DT_RELASZ:
        data_bytes = d->d_un.d_val;
        break;
    }
  }
  if (object.symbols == nullptr || object.names == nullptr) return 1;
  if (plt_is_rela) quiet_relocations(object, plt, plt_bytes);
  quiet_relocations(object, data, data_bytes);  // a library built without PLT calls
  return 1;
}
#endif

void quiet_portaudio_diagnostics() {
#ifdef ONDULO_QUIET_PORTAUDIO
  dl_iterate_phdr(quiet_portaudio_object, nullptr);
#endif
}

}  // namespace

const SoundApi& sound_api() { return *current_api; }
const SoundApi& real_sound_api() { return kRealSoundApi; }
void use_sound_api(const SoundApi* api) { current_api = api ? api : &kRealSoundApi; }

void silence_sound_library_messages() {
  quiet_portaudio_diagnostics();
  snd_lib_error_set_handler(quiet_alsa);
  // PortAudio brings libjack in with it; its client prints several lines when
  // no JACK server runs. The symbols are looked up at run time so that a
  // PortAudio built without JACK needs nothing here.
  using SetHandler = void (*)(void (*)(const char*));
  if (auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "jack_set_error_function")))
    set(quiet_jack);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "jack_set_info_function"))) set(quiet_jack);
}
