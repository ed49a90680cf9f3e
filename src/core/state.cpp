/*
 * Gives the shared scope state its storage, all of it null or zero at first. Scales and pointers
 * therefore need setting before anything divides by them or follows them.
 */
#include "core/state.h"

PaStream* pStream = nullptr;
// Index and count start together at 0, so the index matches the count's low 17 bits from the first
// frame.
std::atomic<uint32_t> ulPointer{0};
std::atomic<uint64_t> captured_frames{0};
std::atomic<uint64_t> capture_gaps{0};
GapCell capture_gap_log[kGapLogSize] = {};
std::atomic<uint64_t> capture_clock{0};
uint64_t rings_cleared = 0;
uint64_t frames_at_clear = 0;
RingCell* pfInput1 = nullptr;
RingCell* pfInput2 = nullptr;
InputDev* psInputDevs = nullptr;
int iInputDevCount = 0;
double dSampleRate = 0.0;
int32_t bDurdur = 0;

// The two factors below follow from this and must change with it: 600 samples give 2 and 0.5.
int32_t iOrnSayisi = 0;
float fSampleNumDivPix = 0.0f;
float fPixDivSampleNum = 0.0f;
float ksayiV = 0.0f;
float ksayiD1 = 0.0f;
float ksayiD2 = 0.0f;
float ksayiDf = 0.0f;
int16_t k1ypoz = 0;
int16_t k2ypoz = 0;
int16_t kfypoz = 0;

GdkPixmap* Ipixmap = nullptr;
GdkPixmap* APaktif = nullptr;
// Static storage makes these null without an initialiser.
GdkPixmap *API0kirmizi, *API0yesil, *API0sari, *API0gri, *API0turuncu;
GdkPixmap *API1kirmizi, *API1yesil, *API1sari, *API1gri, *API1turuncu;
GdkPixmap *API2kirmizi, *API2yesil, *API2sari, *API2gri, *API2turuncu;
GdkPixmap *API3kirmizi, *API3yesil, *API3sari, *API3gri, *API3turuncu;
GdkPixmap *API4kirmizi, *API4yesil, *API4sari, *API4gri, *API4turuncu;
GdkGC* gck1 = nullptr;
GdkGC* gck2 = nullptr;
GdkGC* gckf = nullptr;
GdkGC* gcbeyaz = nullptr;
PangoLayout* layout = nullptr;

GtkWidget* MainWin = nullptr;
GtkWidget* AboutWin = nullptr;
GtkWidget* IContMenu = nullptr;
GtkWidget* TContMenu = nullptr;

GdkPixmap* Ihakkinda1 = nullptr;
GdkPixmap* Ihakkinda2 = nullptr;
