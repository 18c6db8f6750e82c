// bvr_bench: times one-dimensional complex forward transforms through the
// library's exported interface (create, commit, compute, free) and, in the same
// run, the same transforms with FFTW and KissFFT when they were found at
// configure time. Prints, per precision and length, our time per transform,
// MFLOPS (5 n log2 n per transform), the relative RMS error of our output
// against FFTW in double precision, and the ratio of our time to each peer's.
//
// With --real it times real forward transforms instead: ours out of place into
// the PACK layout, FFTW's r2c plans out of place into its half spectrum, on the
// same input; MFLOPS count 2.5 n log2 n per transform, and our PACK output is
// checked against FFTW's double-precision r2c spectrum put in the PACK layout.
//
// --real also times two multi-transform shapes, out of place into the CCS
// layout (the bins 0 .. n/2 of each sequence, as FFTW's r2c writes them): a
// batch of 64 transforms of 1024 points and one 256 x 256 two-dimensional
// transform, beside FFTW's plan_many_dft_r2c and plan_dft_r2c_2d plans.
//
// With --scrambled the complex transforms run with DFTI_BACKWARD_SCRAMBLED
// ordering (single precision, powers of two 2^16 .. 2^22 by default): above
// 32768 points commit binds the descriptor's own large kernels, whose result
// stays in bit-reversed order; the peers still compute natural order, and our
// output is checked against the reference in bit-reversed order.
//
// With BVR_BENCH_FFTW_SSE2=PREFIX set, a second FFTW is loaded at run time
// from PREFIX/inst-d/lib/libfftw3.so.3 and PREFIX/inst-s/lib/libfftw3f.so.3
// (an FFTW built with SSE2 codelets only, see README.md) and timed beside the
// linked one, in the same process (column S). It is a measuring aid: the
// library links no FFTW.
//
// A non-zero status of ours (at create, set, commit or compute) is a failure:
// the row says FAILED with the status, the peers are still timed, and the
// program exits with status 1. So does a length whose output disagrees with
// the reference; it is not timed.
//
// Timing: per length, ours and every peer are timed together in interleaved
// rounds, each round running one batch of back-to-back calls of each column
// in turn. Batches are measured in CPU time of the thread, so that other
// processes on the same core do not count. The list of lengths is measured
// in several passes, each with new plans and buffers and a share of the
// rounds, so that a length's rounds are spread over the whole run. A column's
// time is its fastest batch of all passes, and a ratio is the quotient of two
// columns' times. On a shared machine the core's speed changes for seconds at
// a time (its turbo budget, a busy sibling thread, the host's shared caches),
// and in a slow spell code bound by arithmetic slows more than code bound by
// memory, so a ratio taken in one changes with the share of the run the spells
// took; the fastest batches are those of the quiet moments, which the
// interleaved columns share. In-place transforms run on a
// zeroed buffer, so that repeated unscaled transforms stay finite;
// out-of-place transforms read random input.
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "brevantix.h"

#if defined(BVR_BENCH_HAVE_FFTW3) || defined(BVR_BENCH_HAVE_FFTW3F)
#include <fftw3.h>
#endif
#if defined(BVR_BENCH_HAVE_KISSFFT)
#include <kiss_fft.h>
#endif

namespace {

// ---------------------------------------------------------------- options

struct options {
  bool single = true;
  bool dbl = true;
  bool in_place = true;
  bool real = false;  // real forward transforms (PACK, out of place) instead of complex ones
  bool scrambled = false;  // complex transforms in backward-scrambled order
  double batch_time = 0.00025;  // CPU seconds of one batch of calls, at least
  int rounds = 160;             // interleaved rounds per length, over all passes (see column_set)
  int passes = 16;              // times the list of lengths is measured, each with fresh plans and buffers
  double fftw_time_limit = 0.5;  // seconds of FFTW_MEASURE planning per plan, 0: none
  std::string wisdom;            // folder of FFTW's measured plans kept between runs; empty: none
  std::vector<int32_t> lengths;
};

// Each pass's share of the rounds of a length.
int rounds_per_pass(const options& o) { return std::max(1, (o.rounds + o.passes - 1) / o.passes); }

// Powers of two 16 .. 2^max_order, then mixed-radix lengths, then lengths
// with a large prime factor.
std::vector<int32_t> default_lengths(int max_order) {
  std::vector<int32_t> v;
  for (int k = 4; k <= max_order; ++k) v.push_back(int32_t{1} << k);
  for (int32_t n : {60, 100, 500, 1000, 6000, 30000}) v.push_back(n);
  for (int32_t n : {1009, 10007, 65537}) v.push_back(n);
  return v;
}

void usage(const char* prog) {
  std::printf(
      "usage: %s [options]\n"
      "  -p, --precision single|double|both   precisions to run (default both)\n"
      "  -n, --lengths N[,N...]               transform lengths (default: powers of two\n"
      "                                       16..2^max-order, 60, 100, 500, 1000, 6000,\n"
      "                                       30000, 1009, 10007, 65537)\n"
      "  --max-order K                        largest power of two 2^K of the default\n"
      "                                       list (4..28, default 20)\n"
      "  -t, --batch-time SECONDS             CPU time of one batch of calls, at least\n"
      "                                       (default 0.00025)\n"
      "  -r, --rounds N                       interleaved rounds per length, each running\n"
      "                                       one batch of ours and of each peer (default\n"
      "                                       160, shared by the passes); ns = fastest\n"
      "                                       batch, ours/X = our ns / the peer's ns\n"
      "  --passes N                           measure the list of lengths N times, each\n"
      "                                       time with new plans and buffers and its\n"
      "                                       share of the rounds (default 16)\n"
      "  --placement in|out                   in-place or out-of-place transforms\n"
      "                                       (default in; --real runs out of place)\n"
      "  --real                               real forward transforms into the PACK\n"
      "                                       layout beside FFTW's r2c (default lengths\n"
      "                                       1000, 1024, 4096, 65536)\n"
      "  --scrambled                          complex transforms with DFTI_BACKWARD_SCRAMBLED\n"
      "                                       ordering (default: single precision, lengths\n"
      "                                       2^16..2^22); the peers keep natural order\n"
      "  --fftw-time-limit SECONDS            planning time of one FFTW_MEASURE plan\n"
      "                                       (default 0.5, 0 for no limit)\n"
      "  --wisdom DIR                         FFTW_MEASURE plans read from DIR before the\n"
      "                                       run and written back after it, so that\n"
      "                                       runs time the same FFTW plans\n"
      "  -h, --help                           this text\n"
      "The library's processor level can be forced with BVR_CPU_LEVEL=0..4.\n",
      prog);
}

bool parse_lengths(const char* text, std::vector<int32_t>& out) {
  out.clear();
  const char* p = text;
  while (*p) {
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p || v < 1 || v > INT32_MAX) return false;
    out.push_back(static_cast<int32_t>(v));
    p = end;
    if (*p == ',') {
      ++p;
      if (!*p) return false;
    } else if (*p) {
      return false;
    }
  }
  return !out.empty();
}

// Returns 0 to run, 1 after --help, 2 on a bad argument.
int parse_options(int argc, char** argv, options& o) {
  int max_order = 20;
  bool lengths_given = false;
  bool in_place_given = false;
  bool precision_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: %s needs a value\n", argv[0], name);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "-h" || a == "--help") {
      usage(argv[0]);
      return 1;
    } else if (a == "-p" || a == "--precision") {
      const char* v = value("--precision");
      if (!v) return 2;
      precision_given = true;
      const std::string s = v;
      if (s == "single" || s == "s") {
        o.single = true, o.dbl = false;
      } else if (s == "double" || s == "d") {
        o.single = false, o.dbl = true;
      } else if (s == "both") {
        o.single = o.dbl = true;
      } else {
        std::fprintf(stderr, "%s: precision must be single, double or both\n", argv[0]);
        return 2;
      }
    } else if (a == "-n" || a == "--lengths") {
      const char* v = value("--lengths");
      if (!v) return 2;
      if (!parse_lengths(v, o.lengths)) {
        std::fprintf(stderr, "%s: lengths must be positive integers separated by commas\n", argv[0]);
        return 2;
      }
      lengths_given = true;
    } else if (a == "--max-order") {
      const char* v = value("--max-order");
      if (!v) return 2;
      max_order = std::atoi(v);
      if (max_order < 4 || max_order > 28) {
        std::fprintf(stderr, "%s: --max-order must be 4..28\n", argv[0]);
        return 2;
      }
    } else if (a == "-t" || a == "--batch-time") {
      const char* v = value("--batch-time");
      if (!v) return 2;
      o.batch_time = std::atof(v);
      if (!(o.batch_time > 0 && o.batch_time <= 60)) {
        std::fprintf(stderr, "%s: --batch-time must be in (0, 60] seconds\n", argv[0]);
        return 2;
      }
    } else if (a == "-r" || a == "--rounds") {
      const char* v = value("--rounds");
      if (!v) return 2;
      o.rounds = std::atoi(v);
      if (o.rounds < 1 || o.rounds > 10000) {
        std::fprintf(stderr, "%s: --rounds must be 1..10000\n", argv[0]);
        return 2;
      }
    } else if (a == "--passes") {
      const char* v = value("--passes");
      if (!v) return 2;
      o.passes = std::atoi(v);
      if (o.passes < 1 || o.passes > 1000) {
        std::fprintf(stderr, "%s: --passes must be 1..1000\n", argv[0]);
        return 2;
      }
    } else if (a == "--fftw-time-limit") {
      const char* v = value("--fftw-time-limit");
      if (!v) return 2;
      o.fftw_time_limit = std::atof(v);
      if (!(o.fftw_time_limit >= 0 && o.fftw_time_limit <= 3600)) {
        std::fprintf(stderr, "%s: --fftw-time-limit must be 0..3600 seconds\n", argv[0]);
        return 2;
      }
    } else if (a == "--wisdom") {
      const char* v = value("--wisdom");
      if (!v) return 2;
      o.wisdom = v;
      if (o.wisdom.empty()) {
        std::fprintf(stderr, "%s: --wisdom needs a folder\n", argv[0]);
        return 2;
      }
    } else if (a == "--placement") {
      const char* v = value("--placement");
      if (!v) return 2;
      const std::string s = v;
      if (s == "in") {
        o.in_place = true;
        in_place_given = true;
      } else if (s == "out") {
        o.in_place = false;
      } else {
        std::fprintf(stderr, "%s: placement must be in or out\n", argv[0]);
        return 2;
      }
    } else if (a == "--real") {
      o.real = true;
    } else if (a == "--scrambled") {
      o.scrambled = true;
    } else {
      std::fprintf(stderr, "%s: unknown argument %s (see --help)\n", argv[0], a.c_str());
      return 2;
    }
  }
  if (o.real && o.scrambled) {
    std::fprintf(stderr, "%s: --scrambled applies to complex transforms only\n", argv[0]);
    return 2;
  }
  if (o.scrambled) {
    if (!precision_given) o.dbl = false;
    if (!lengths_given)
      for (int k = 16; k <= 22; ++k) o.lengths.push_back(int32_t{1} << k);
  }
  if (o.real) {
    // FFTW's r2c runs best out of place (in place needs a padded array), and
    // ours is timed with the same placement.
    if (in_place_given) {
      std::fprintf(stderr, "%s: --real runs out of place only\n", argv[0]);
      return 2;
    }
    o.in_place = false;
  }
  if (!lengths_given && !o.scrambled) o.lengths = o.real ? std::vector<int32_t>{1000, 1024, 4096, 65536} : default_lengths(max_order);
  return 0;
}

// ---------------------------------------------------------------- buffers

// 64-byte aligned array of n reals (interleaved complex values take two each).
template <class Real>
struct buffer {
  struct deleter {
    void operator()(Real* p) const { std::free(p); }
  };
  std::unique_ptr<Real[], deleter> mem;
  std::size_t n = 0;

  explicit buffer(std::size_t reals) : n(reals) {
    std::size_t bytes = reals * sizeof(Real);
    bytes = (bytes + 63) & ~std::size_t{63};
    mem.reset(static_cast<Real*>(std::aligned_alloc(64, bytes == 0 ? 64 : bytes)));
    if (!mem) {
      std::fprintf(stderr, "bvr_bench: out of memory (%zu values)\n", reals);
      std::exit(3);
    }
    zero();
  }
  Real* data() const { return mem.get(); }
  void zero() { std::memset(mem.get(), 0, n * sizeof(Real)); }
  // Copies the first n values of o (o may be longer).
  void copy_from(const buffer& o) { std::memcpy(mem.get(), o.mem.get(), std::min(n, o.n) * sizeof(Real)); }
};

// ---------------------------------------------------------------- timing

// Our time over a peer's; -1 when either is missing.
double ratio_of(double ours, double peer) { return ours > 0 && peer > 0 ? ours / peer : -1; }

// Keeps in best the smaller of best and t; a negative value stands for none.
void keep_best(double& best, double t) {
  if (t >= 0 && (best < 0 || t < best)) best = t;
}

// CPU time of the calling thread in seconds. Time the thread spends waiting
// for the processor while other processes run on it is not counted, so a
// batch that another process interrupts is not charged for the interruption.
double thread_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// CPU time that reading the clock around a batch adds to it (the least of
// many empty measurements); every batch is charged without it. Reading this
// clock is a system call, which on a virtual machine can take microseconds.
double clock_cost() {
  static const double cost = [] {
    double least = HUGE_VAL;
    for (int i = 0; i < 1000; ++i) {
      const double t0 = thread_seconds();
      least = std::min(least, thread_seconds() - t0);
    }
    return least;
  }();
  return cost;
}

// The columns of one row (ours and each peer), timed together. Each column is
// first sized: after one untimed call (it may fault in pages or fill tables),
// a batch of back-to-back calls grows until it takes at least o.batch_time of
// CPU time. Then `rounds` rounds each run one batch of every column in turn,
// so that a quiet moment of the machine falls to every column. A column's time
// is its fastest batch. A column whose calls are slow leaves the rounds once
// it has had at least min_batches batches and spent three times
// rounds * o.batch_time; the others go on.
class column_set {
 public:
  column_set() = default;
  column_set(const column_set&) = delete;
  column_set& operator=(const column_set&) = delete;

  // Adds a column that calls run() and returns its number. release() runs
  // when the set is destroyed (it frees what run uses).
  template <class F, class R>
  int add(F run, R release) {
    columns_.push_back(std::make_unique<column<F, R>>(std::move(run), std::move(release)));
    return static_cast<int>(columns_.size()) - 1;
  }
  template <class F>
  int add(F run) {
    return add(std::move(run), [] {});
  }

  void run(const options& o, int rounds) {
    for (auto& c : columns_) c->size(o.batch_time);
    const double budget = 3.0 * o.batch_time * rounds;
    for (int round = 0; round < rounds; ++round) {
      bool any = false;
      for (auto& c : columns_) {
        if (c->batches >= min_batches && c->spent >= budget) continue;
        c->measure();
        any = true;
      }
      if (!any) break;
    }
  }

  // Nanoseconds per call of column i in its fastest batch; -1 for no column.
  double best_ns(int i) const {
    if (i < 0 || columns_[i]->batches == 0) return -1;
    return columns_[i]->best * 1e9;
  }

 private:
  static constexpr std::size_t min_batches = 3;

  struct column_base {
    virtual ~column_base() = default;
    // CPU seconds of `count` back-to-back calls.
    virtual double batch(long count) = 0;

    // Grows the batch until it takes at least batch_time. A batch that
    // reaches batch_time by less than four times must do so twice, so that
    // one disturbed batch does not stop the growth too early.
    void size(double batch_time) {
      batch(1);
      for (;;) {
        double t = batch(count);
        if (t >= batch_time && t < 4 * batch_time) t = std::min(t, batch(count));
        if (t >= batch_time) break;
        const double grow = t > 0 ? std::min(1.1 * batch_time / t, 100.0) : 100.0;
        count = std::max(count + 1, static_cast<long>(std::ceil(static_cast<double>(count) * grow)));
      }
    }
    void measure() {
      const double t = batch(count);
      spent += t;
      const double per_call = t / static_cast<double>(count);
      if (batches == 0 || per_call < best) best = per_call;
      ++batches;
    }

    long count = 1;
    double spent = 0;              // CPU seconds of the measured batches
    std::size_t batches = 0;       // measured batches
    double best = 0;               // seconds per call in the fastest of them
  };

  template <class F, class R>
  struct column final : column_base {
    column(F&& r, R&& rel) : run(std::move(r)), release(std::move(rel)) {}
    ~column() override { release(); }
    double batch(long count) override {
      const double t0 = thread_seconds();
      for (long i = 0; i < count; ++i) run();
      return std::max(0.0, thread_seconds() - t0 - clock_cost());
    }
    F run;
    R release;
  };

  std::vector<std::unique_ptr<column_base>> columns_;
};

// ---------------------------------------------------------------- FFTW loaded at run time

// An FFTW of one precision opened with dlopen: the few entries the bench
// calls, by their C signatures with the plan as an opaque pointer (fftw_plan
// and fftwf_plan are pointers in both precisions). RTLD_DEEPBIND makes the
// library resolve its own internal calls to itself, not to the FFTW of the
// same soname that the bench may already link.
struct dl_fftw {
  using plan = void*;
  void* lib = nullptr;
  const char* version = nullptr;
  plan (*plan_dft_1d)(int, void*, void*, int, unsigned) = nullptr;
  plan (*plan_r2c_1d)(int, void*, void*, unsigned) = nullptr;
  void (*execute)(plan) = nullptr;
  void (*destroy)(plan) = nullptr;
  void (*set_timelimit)(double) = nullptr;
  int (*import_wisdom)(const char*) = nullptr;  // from a file; 0 when it could not be read
  int (*export_wisdom)(const char*) = nullptr;  // to a file; 0 when it could not be written
  bool ok() const { return lib != nullptr; }
};

// FFTW's ABI values of FFTW_FORWARD and FFTW_MEASURE (fftw3.h).
constexpr int dl_fftw_forward = -1;
constexpr unsigned dl_fftw_measure = 0u;

// Opens path and binds the entries with prefix "fftw" or "fftwf"; an empty
// record (with a message) when the library or an entry is missing.
dl_fftw open_fftw(const std::string& path, const std::string& prefix) {
  dl_fftw f;
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
  if (!lib) {
    std::fprintf(stderr, "bvr_bench: BVR_BENCH_FFTW_SSE2: %s\n", dlerror());
    return f;
  }
  auto sym = [&](const char* name) { return dlsym(lib, (prefix + name).c_str()); };
  f.version = static_cast<const char*>(sym("_version"));
  f.plan_dft_1d = reinterpret_cast<decltype(f.plan_dft_1d)>(sym("_plan_dft_1d"));
  f.plan_r2c_1d = reinterpret_cast<decltype(f.plan_r2c_1d)>(sym("_plan_dft_r2c_1d"));
  f.execute = reinterpret_cast<decltype(f.execute)>(sym("_execute"));
  f.destroy = reinterpret_cast<decltype(f.destroy)>(sym("_destroy_plan"));
  f.set_timelimit = reinterpret_cast<decltype(f.set_timelimit)>(sym("_set_timelimit"));
  f.import_wisdom = reinterpret_cast<decltype(f.import_wisdom)>(sym("_import_wisdom_from_filename"));
  f.export_wisdom = reinterpret_cast<decltype(f.export_wisdom)>(sym("_export_wisdom_to_filename"));
  if (!f.version || !f.plan_dft_1d || !f.plan_r2c_1d || !f.execute || !f.destroy || !f.set_timelimit ||
      !f.import_wisdom || !f.export_wisdom) {
    std::fprintf(stderr, "bvr_bench: BVR_BENCH_FFTW_SSE2: %s lacks an FFTW entry\n", path.c_str());
    dlclose(lib);
    return dl_fftw{};
  }
  f.lib = lib;
  return f;
}

// The SSE2-only FFTW of each precision, opened once from the prefix in
// BVR_BENCH_FFTW_SSE2 (unset or empty: none). Never closed: plans and
// FFTW's planner state live until the process ends.
template <class Real>
const dl_fftw& sse2_fftw() {
  static const dl_fftw f = [] {
    const char* prefix = std::getenv("BVR_BENCH_FFTW_SSE2");
    if (!prefix || !*prefix) return dl_fftw{};
    const bool single = sizeof(Real) == 4;
    return open_fftw(std::string(prefix) + (single ? "/inst-s/lib/libfftw3f.so.3" : "/inst-d/lib/libfftw3.so.3"),
                     single ? "fftwf" : "fftw");
  }();
  return f;
}

// ---------------------------------------------------------------- precision traits

using compute_fn = int32_t (*)(DFTI_DESCRIPTOR_HANDLE*, void*);
using compute_out_fn = int32_t (*)(DFTI_DESCRIPTOR_HANDLE*, void*, void*);
template <class Real>
using compute_real_out_fn = int32_t (*)(DFTI_DESCRIPTOR_HANDLE*, Real*, Real*);

template <class Real>
struct prec;

template <>
struct prec<float> {
  static constexpr int32_t dfti = DFTI_SINGLE;
  static constexpr const char* name = "single";
  static constexpr double eps = 1.1920928955078125e-07;
  static constexpr compute_fn forward = dfti_compute_forward_c;
  static constexpr compute_out_fn forward_out = dfti_compute_forward_c_out;
  static constexpr compute_real_out_fn<float> forward_real_out = dfti_compute_forward_s_out;
#if defined(BVR_BENCH_HAVE_FFTW3F)
  static constexpr bool has_fftw = true;
  using plan = fftwf_plan;
  // A complex plan, or with real an r2c plan (n reals in, n/2 + 1 complex out).
  // r2c plans of `howmany` sequences of n reals (distance n, out n/2 + 1
  // complex values apart), and of one n0 x n1 array (n1 fastest).
  static plan make_many(int n, int howmany, float* in, float* out, unsigned flags) {
    return fftwf_plan_many_dft_r2c(1, &n, howmany, in, nullptr, 1, n, reinterpret_cast<fftwf_complex*>(out), nullptr, 1,
                               n / 2 + 1, flags);
  }
  static plan make_2d(int n0, int n1, float* in, float* out, unsigned flags) {
    return fftwf_plan_dft_r2c_2d(n0, n1, in, reinterpret_cast<fftwf_complex*>(out), flags);
  }
  static plan make_plan(bool real, int n, float* in, float* out, unsigned flags) {
    if (real) return fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<fftwf_complex*>(out), flags);
    return fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex*>(in), reinterpret_cast<fftwf_complex*>(out),
                             FFTW_FORWARD, flags);
  }
  static void execute(plan p) { fftwf_execute(p); }
  static void destroy(plan p) { fftwf_destroy_plan(p); }
  static void forget_wisdom() { fftwf_forget_wisdom(); }
  static void import_wisdom(const std::string& w) { fftwf_import_wisdom_from_string(w.c_str()); }
  static std::string export_wisdom() {
    char* text = fftwf_export_wisdom_to_string();
    std::string w = text ? text : "";
    fftwf_free(text);
    return w;
  }
#else
  static constexpr bool has_fftw = false;
#endif
#if defined(BVR_BENCH_HAVE_KISSFFT)
  static constexpr bool has_kiss = true;
#else
  static constexpr bool has_kiss = false;
#endif
};

template <>
struct prec<double> {
  static constexpr int32_t dfti = DFTI_DOUBLE;
  static constexpr const char* name = "double";
  static constexpr double eps = 2.220446049250313e-16;
  static constexpr compute_fn forward = dfti_compute_forward_z;
  static constexpr compute_out_fn forward_out = dfti_compute_forward_z_out;
  static constexpr compute_real_out_fn<double> forward_real_out = dfti_compute_forward_d_out;
#if defined(BVR_BENCH_HAVE_FFTW3)
  static constexpr bool has_fftw = true;
  using plan = fftw_plan;
  // A complex plan, or with real an r2c plan (n reals in, n/2 + 1 complex out).
  // r2c plans of `howmany` sequences of n reals (distance n, out n/2 + 1
  // complex values apart), and of one n0 x n1 array (n1 fastest).
  static plan make_many(int n, int howmany, double* in, double* out, unsigned flags) {
    return fftw_plan_many_dft_r2c(1, &n, howmany, in, nullptr, 1, n, reinterpret_cast<fftw_complex*>(out), nullptr, 1,
                               n / 2 + 1, flags);
  }
  static plan make_2d(int n0, int n1, double* in, double* out, unsigned flags) {
    return fftw_plan_dft_r2c_2d(n0, n1, in, reinterpret_cast<fftw_complex*>(out), flags);
  }
  static plan make_plan(bool real, int n, double* in, double* out, unsigned flags) {
    if (real) return fftw_plan_dft_r2c_1d(n, in, reinterpret_cast<fftw_complex*>(out), flags);
    return fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(in), reinterpret_cast<fftw_complex*>(out),
                            FFTW_FORWARD, flags);
  }
  static void execute(plan p) { fftw_execute(p); }
  static void destroy(plan p) { fftw_destroy_plan(p); }
  static void forget_wisdom() { fftw_forget_wisdom(); }
  static void import_wisdom(const std::string& w) { fftw_import_wisdom_from_string(w.c_str()); }
  static std::string export_wisdom() {
    char* text = fftw_export_wisdom_to_string();
    std::string w = text ? text : "";
    fftw_free(text);
    return w;
  }
#else
  static constexpr bool has_fftw = false;
#endif
  // Debian's KissFFT is built for float only.
  static constexpr bool has_kiss = false;
};

// ---------------------------------------------------------------- reference

#if !defined(BVR_BENCH_HAVE_FFTW3)
// Lengths up to which the naive reference runs when FFTW is absent.
constexpr std::size_t naive_reference_max = 4096;
#endif

// Forward DFT of x into double-precision ref: n interleaved complex values in
// and n out, or with real n reals in and the bins 0 .. n/2 out (the half
// spectrum of FFTW's r2c). FFTW in double precision when present, else a naive
// long-double DFT for small n. Returns false when no reference can be had for
// this length.
template <class Real>
bool reference_dft(const Real* x, std::size_t n, bool real, std::vector<double>& ref) {
  const std::size_t bins = real ? n / 2 + 1 : n;
  const std::size_t in_reals = real ? n : 2 * n;
  ref.assign(2 * bins, 0.0);
#if defined(BVR_BENCH_HAVE_FFTW3)
  double* in = fftw_alloc_real(in_reals);
  fftw_complex* out = fftw_alloc_complex(bins);
  const int length = static_cast<int>(n);
  fftw_plan p = real ? fftw_plan_dft_r2c_1d(length, in, out, FFTW_ESTIMATE)
                     : fftw_plan_dft_1d(length, reinterpret_cast<fftw_complex*>(in), out, FFTW_FORWARD, FFTW_ESTIMATE);
  for (std::size_t i = 0; i < in_reals; ++i) in[i] = static_cast<double>(x[i]);
  fftw_execute(p);
  for (std::size_t i = 0; i < bins; ++i) {
    ref[2 * i] = out[i][0];
    ref[2 * i + 1] = out[i][1];
  }
  fftw_destroy_plan(p);
  fftw_free(in);
  fftw_free(out);
  return true;
#else
  (void)in_reals;
  if (n > naive_reference_max) return false;
  const long double two_pi = 6.283185307179586476925286766559L;
  std::vector<long double> c(n), s(n);
  for (std::size_t j = 0; j < n; ++j) {
    const long double a = two_pi * static_cast<long double>(j) / static_cast<long double>(n);
    c[j] = std::cos(a);
    s[j] = -std::sin(a);
  }
  for (std::size_t k = 0; k < bins; ++k) {
    long double re = 0, im = 0;
    std::size_t idx = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const long double xr = real ? x[j] : x[2 * j], xi = real ? 0 : x[2 * j + 1];
      re += xr * c[idx] - xi * s[idx];
      im += xr * s[idx] + xi * c[idx];
      idx += k;
      if (idx >= n) idx -= n;
    }
    ref[2 * k] = static_cast<double>(re);
    ref[2 * k + 1] = static_cast<double>(im);
  }
  return true;
#endif
}

// The half spectrum (bins 0 .. n/2, interleaved) of n reals in the PACK
// layout: R(0), then R(k), I(k) for k = 1 .. (n - 1)/2, then R(n/2) for even n.
std::vector<double> pack_layout(const std::vector<double>& half, std::size_t n) {
  std::vector<double> packed(n);
  packed[0] = half[0];
  for (std::size_t k = 1; 2 * k < n; ++k) {
    packed[2 * k - 1] = half[2 * k];
    packed[2 * k] = half[2 * k + 1];
  }
  if (n % 2 == 0 && n > 1) packed[n - 1] = half[n];
  return packed;
}

// The n interleaved complex values of ref in bit-reversed order (n a power of
// two): position k holds value rev(k).
std::vector<double> bit_reversed(const std::vector<double>& ref, std::size_t n) {
  std::vector<double> out(ref.size());
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t r = 0;
    for (std::size_t b = 1; b < n; b <<= 1) r = (r << 1) | ((k & b) != 0 ? 1 : 0);
    out[2 * k] = ref[2 * r];
    out[2 * k + 1] = ref[2 * r + 1];
  }
  return out;
}

// Relative RMS error of the first `count` values of y against ref.
template <class Real>
double rel_rms(const Real* y, const std::vector<double>& ref, std::size_t count) {
  double num = 0, den = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double d = static_cast<double>(y[i]) - ref[i];
    num += d * d;
    den += ref[i] * ref[i];
  }
  return den > 0 ? std::sqrt(num / den) : std::sqrt(num);
}

// Accepted error: ten times log2(n) (at least 1) times the precision's epsilon;
// a wrong transform is off by orders of magnitude more.
double error_bound(std::size_t n, double eps) {
  const double lg = std::max(1.0, std::ceil(std::log2(static_cast<double>(n))));
  return 10.0 * lg * eps;
}

// ---------------------------------------------------------------- one row

// One length's results, gathered over the passes.
struct row {
  int32_t n = 0;
  // Ours.
  int32_t status = 0;          // first non-zero status, 0 when all succeeded
  const char* stage = "";      // where it failed: create, set, commit, compute
  bool have_err = false;
  double err = 0;              // the largest error of the passes
  bool wrong = false;
  bool timing_status = false;  // a compute in a timed batch returned non-zero
  double ours_ns = -1;
  // Peers (-1: not run).
  double fftw_m_ns = -1, fftw_e_ns = -1, kiss_ns = -1;
  double sse2_ns = -1;  // the FFTW of BVR_BENCH_FFTW_SSE2, FFTW_MEASURE plan
  bool kiss_skipped = false;
};

int32_t largest_prime_factor(int32_t n) {
  int32_t m = n, largest = 1;
  for (int32_t p = 2; static_cast<int64_t>(p) * p <= m; ++p)
    while (m % p == 0) m /= p, largest = p;
  return m > 1 ? std::max(largest, m) : largest;
}

// What kind of length n is: a power of two, a product of primes up to 150
// (mixed radix; an odd prime is not), a short length (direct transform) or
// one with a large prime factor (Bluestein's chirp transform).
const char* kind_of(int32_t n) {
  if ((n & (n - 1)) == 0) return "pow2";
  const int32_t largest = largest_prime_factor(n);
  if (largest <= 150 && !(largest == n && n % 2 == 1)) return "mixed";
  return n <= 150 ? "direct" : "bluestein";
}

#if defined(BVR_BENCH_HAVE_KISSFFT)
// KissFFT runs a prime factor p above 5 with a generic O(n p) butterfly: a
// prime length of 65537 takes seconds per transform. Such lengths are skipped.
bool kiss_too_slow(int32_t n) {
  return static_cast<int64_t>(n) * largest_prime_factor(n) > (int64_t{1} << 28);
}
#endif

// FFTW's wisdom of the FFTW_MEASURE plans made so far, per precision (see
// run_length); read from and written to the --wisdom folder.
template <class Real>
std::string& measured_wisdom() {
  static std::string w;
  return w;
}

// The files of the --wisdom folder: the linked FFTW's wisdom and the SSE2-only
// FFTW's, per precision.
template <class Real>
std::string wisdom_file(const options& o, bool sse2) {
  return o.wisdom + (sse2 ? "/sse2-" : "/fftw-") + prec<Real>::name;
}

// Reads the wisdom of the folder (a missing file is no wisdom yet).
template <class Real>
void read_wisdom(const options& o) {
  if (o.wisdom.empty()) return;
  std::ifstream in(wisdom_file<Real>(o, false));
  if (in) measured_wisdom<Real>().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (const dl_fftw& f = sse2_fftw<Real>(); f.ok()) f.import_wisdom(wisdom_file<Real>(o, true).c_str());
}

// Writes the wisdom back; false with a message when a file cannot be written.
template <class Real>
bool write_wisdom(const options& o) {
  if (o.wisdom.empty()) return true;
  bool ok = true;
  if (prec<Real>::has_fftw) {
    std::ofstream out(wisdom_file<Real>(o, false));
    out << measured_wisdom<Real>();
    ok = static_cast<bool>(out.flush());
  }
  if (const dl_fftw& f = sse2_fftw<Real>(); f.ok()) ok = f.export_wisdom(wisdom_file<Real>(o, true).c_str()) != 0 && ok;
  if (!ok) std::fprintf(stderr, "bvr_bench: cannot write the wisdom files in %s\n", o.wisdom.c_str());
  return ok;
}

// One pass over length n: creates and checks ours, plans the peers, times
// them all together in `rounds` rounds and adds the outcome to r.
template <class Real>
void run_length(int32_t n, const options& o, int rounds, std::mt19937_64& rng, row& r) {
  using P = prec<Real>;
  r.n = n;
  const std::size_t count = static_cast<std::size_t>(n);
  // Complex: n interleaved values in and out. Real: n reals in, n reals out
  // in the PACK layout for us, n/2 + 1 complex values for FFTW's r2c.
  const std::size_t in_reals = o.real ? count : 2 * count;
  const std::size_t out_reals = o.real ? count : 2 * count;
  const std::size_t peer_out_reals = o.real ? 2 * (count / 2 + 1) : 2 * count;

  buffer<Real> input(in_reals), work(in_reals), output(peer_out_reals);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (std::size_t i = 0; i < in_reals; ++i) input.data()[i] = static_cast<Real>(dist(rng));
  // Input of a timed run: zeros in place (repeated unscaled transforms stay
  // finite), the random input out of place (left as it is by the transforms).
  auto prepare = [&] {
    if (o.in_place) {
      work.zero();
    } else {
      work.copy_from(input);
    }
  };

  // ---- ours: create, configure, commit, one verified compute, timing.
  DFTI_DESCRIPTOR_HANDLE handle = nullptr;
  const int32_t precision = P::dfti, domain = o.real ? DFTI_REAL : DFTI_COMPLEX, dimension = 1;
  int32_t st = dfti_create_descriptor_1d(&handle, &precision, &domain, &dimension, &n);
  const char* stage = "create";
  if (st == DFTI_NO_ERROR && !o.in_place) {
    const int32_t param = DFTI_PLACEMENT, value = DFTI_NOT_INPLACE;
    st = dfti_set_value_intval(&handle, &param, &value);
    stage = "set";
  }
  if (st == DFTI_NO_ERROR && o.real) {
    const int32_t param = DFTI_PACKED_FORMAT, value = DFTI_PACK_FORMAT;
    st = dfti_set_value_intval(&handle, &param, &value);
  }
  if (st == DFTI_NO_ERROR && o.scrambled) {
    const int32_t param = DFTI_ORDERING, value = DFTI_BACKWARD_SCRAMBLED;
    st = dfti_set_value_intval(&handle, &param, &value);
  }
  if (st == DFTI_NO_ERROR) {
    st = dfti_commit_descriptor_external(&handle);
    stage = "commit";
  }
  auto compute = [&]() -> int32_t {
    if (o.real) return P::forward_real_out(&handle, work.data(), output.data());
    return o.in_place ? P::forward(&handle, work.data()) : P::forward_out(&handle, work.data(), output.data());
  };
  Real* const result = o.in_place ? work.data() : output.data();
  if (st == DFTI_NO_ERROR) {
    work.copy_from(input);
    st = compute();
    stage = "compute";
  }
  if (r.status == DFTI_NO_ERROR && st != DFTI_NO_ERROR) r.status = st, r.stage = stage;
  bool wrong = false;
  if (st == DFTI_NO_ERROR) {
    std::vector<double> ref;
    // Scrambled order is checked for powers of two, whose order is the
    // bit reversal; other lengths stay unchecked.
    const bool checkable = !o.scrambled || (count & (count - 1)) == 0;
    if (checkable && reference_dft(input.data(), count, o.real, ref)) {
      if (o.real) ref = pack_layout(ref, count);
      if (o.scrambled) ref = bit_reversed(ref, count);
      const double err = rel_rms(result, ref, out_reals);
      wrong = !(err <= error_bound(count, P::eps));  // NaN counts as wrong
      r.err = r.have_err ? std::max(r.err, err) : err;
      r.have_err = true;
      r.wrong = r.wrong || wrong;
    }
  }

  // ---- the columns: ours when it succeeded and is right, then the peers, on
  // the same buffers and with the same placement. Every plan is made before
  // the timing starts (FFTW_MEASURE planning overwrites both arrays), and the
  // columns are then timed together in interleaved rounds.
  column_set columns;
  int32_t seen = 0;  // statuses of the timed calls of ours, or-ed
  int ours_col = -1, m_col = -1, e_col = -1, s_col = -1, k_col = -1;
  if (st == DFTI_NO_ERROR && !wrong) ours_col = columns.add([&] { seen |= compute(); });
  Real* const peer_out = o.in_place ? work.data() : output.data();
#if defined(BVR_BENCH_HAVE_FFTW3) || defined(BVR_BENCH_HAVE_FFTW3F)
  if constexpr (P::has_fftw) {
    // FFTW keeps what its FFTW_MEASURE planning found as wisdom, and an
    // FFTW_ESTIMATE plan made while the process holds it takes the measured
    // plan. So the estimate is planned with no wisdom, and the measured plans
    // of the earlier lengths and passes are handed back for the FFTW_MEASURE
    // plan: a later pass measures no plan again and times the one it found.
    std::string& measured = measured_wisdom<Real>();
    P::forget_wisdom();
    typename P::plan e = P::make_plan(o.real, n, work.data(), peer_out, FFTW_ESTIMATE);
    if (e) e_col = columns.add([e] { P::execute(e); }, [e] { P::destroy(e); });
    P::import_wisdom(measured);
    typename P::plan m = P::make_plan(o.real, n, work.data(), peer_out, FFTW_MEASURE);
    measured = P::export_wisdom();
    if (m) m_col = columns.add([m] { P::execute(m); }, [m] { P::destroy(m); });
  }
#endif
  if (const dl_fftw& f = sse2_fftw<Real>(); f.ok()) {
    dl_fftw::plan p = o.real ? f.plan_r2c_1d(n, work.data(), peer_out, dl_fftw_measure)
                             : f.plan_dft_1d(n, work.data(), peer_out, dl_fftw_forward, dl_fftw_measure);
    if (p) s_col = columns.add([&f, p] { f.execute(p); }, [&f, p] { f.destroy(p); });
  }
#if defined(BVR_BENCH_HAVE_KISSFFT)
  if constexpr (P::has_kiss) {
    r.kiss_skipped = kiss_too_slow(n);
    kiss_fft_cfg cfg = r.kiss_skipped || o.real ? nullptr : kiss_fft_alloc(n, 0, nullptr, nullptr);
    if (cfg) {
      auto* in = reinterpret_cast<kiss_fft_cpx*>(work.data());
      auto* out = reinterpret_cast<kiss_fft_cpx*>(peer_out);
      k_col = columns.add([cfg, in, out] { kiss_fft(cfg, in, out); }, [cfg] { kiss_fft_free(cfg); });
    }
  }
#endif
  prepare();
  columns.run(o, rounds);
  r.timing_status = r.timing_status || seen != 0;
  keep_best(r.ours_ns, columns.best_ns(ours_col));
  keep_best(r.fftw_m_ns, columns.best_ns(m_col));
  keep_best(r.fftw_e_ns, columns.best_ns(e_col));
  keep_best(r.sse2_ns, columns.best_ns(s_col));
  keep_best(r.kiss_ns, columns.best_ns(k_col));
  if (handle) dfti_free_descriptor_external(&handle);
}

// ---------------------------------------------------------------- printing

// Nominal flops per transform: 5 n log2 n for a complex transform, half that
// for a real one.
double mflops(int32_t n, double ns, bool real) {
  const double nn = static_cast<double>(n);
  return (real ? 2.5 : 5.0) * nn * std::log2(nn) / ns * 1e3;
}

std::string fmt_ns(double ns) {
  char b[32];
  if (ns < 0) return "n/a";
  std::snprintf(b, sizeof b, ns < 1e4 ? "%.1f" : "%.0f", ns);
  return b;
}

std::string fmt_ratio(double ratio) {
  char b[32];
  if (ratio < 0) return "-";
  // Three significant digits down to 0.001 (seven characters at most).
  std::snprintf(b, sizeof b, ratio < 0.01 ? "%.5f" : ratio < 0.1 ? "%.4f" : "%.3f", ratio);
  return b;
}

// Prints one precision's table of the rows the passes gathered; false when a
// transform of ours failed or was wrong.
template <class Real>
bool print_section(const options& o, std::vector<row>& rows) {
  using P = prec<Real>;
  // KissFFT is timed for complex transforms only.
  const bool kiss = P::has_kiss && !o.real;
  std::printf("\n%s precision, %s%s%s\n", P::name, o.real ? "real into PACK, " : "",
              o.scrambled ? "ours in backward-scrambled order, " : "", o.in_place ? "in place" : "out of place");
  std::printf("%9s  %-9s %11s %8s %8s", "n", "kind", "ours ns", "MFLOPS", "rel err");
  if constexpr (P::has_fftw) std::printf(" | %11s %7s | %11s %7s", "fftwM ns", "ours/M", "fftwE ns", "ours/E");
  const bool sse2 = sse2_fftw<Real>().ok();
  if (sse2) std::printf(" | %11s %7s", "sse2M ns", "ours/S");
  if (kiss) std::printf(" | %11s %7s", "kiss ns", "ours/K");
  std::printf(" | note\n");
  std::fflush(stdout);

  bool ok = true;
  for (row& r : rows) {
    const int32_t n = r.n;
    ok = ok && r.status == DFTI_NO_ERROR && !r.wrong && !r.timing_status;
    char err[32] = "-";
    if (r.have_err) std::snprintf(err, sizeof err, "%.1e", r.err);
    char mf[32] = "-";
    if (r.ours_ns > 0 && n > 1) std::snprintf(mf, sizeof mf, "%.0f", mflops(n, r.ours_ns, o.real));
    std::printf("%9" PRId32 "  %-9s %11s %8s %8s", n, kind_of(n),
                r.status != DFTI_NO_ERROR ? "failed" : fmt_ns(r.ours_ns).c_str(), mf, err);
    if constexpr (P::has_fftw)
      std::printf(" | %11s %7s | %11s %7s", fmt_ns(r.fftw_m_ns).c_str(),
                  fmt_ratio(ratio_of(r.ours_ns, r.fftw_m_ns)).c_str(), fmt_ns(r.fftw_e_ns).c_str(),
                  fmt_ratio(ratio_of(r.ours_ns, r.fftw_e_ns)).c_str());
    if (sse2) std::printf(" | %11s %7s", fmt_ns(r.sse2_ns).c_str(), fmt_ratio(ratio_of(r.ours_ns, r.sse2_ns)).c_str());
    if (kiss)
      std::printf(" | %11s %7s", r.kiss_skipped ? "skipped" : fmt_ns(r.kiss_ns).c_str(),
                  fmt_ratio(ratio_of(r.ours_ns, r.kiss_ns)).c_str());
    std::printf(" | ");
    if (r.status != DFTI_NO_ERROR) {
      std::printf("FAILED: status %" PRId32 " at %s", r.status, r.stage);
    } else if (r.wrong) {
      std::printf("WRONG RESULT (error above %.1e), not timed", error_bound(static_cast<std::size_t>(n), P::eps));
    } else if (!r.have_err) {
      std::printf("unchecked (no reference for this length)");
    }
    if (r.timing_status) std::printf("%sFAILED: non-zero status while timing", r.have_err ? "" : "; ");
    std::printf("\n");
    std::fflush(stdout);
  }
  return ok;
}

// ---------------------------------------------------------------- multi-transform shapes

// One shape of the multi-transform section: lengths (dimension 0 fastest in
// ours, so FFTW's 2-D plan gets them reversed) and the number of transforms.
struct multi_shape {
  const char* what;
  std::vector<int32_t> n;
  int32_t count;
};

// Times one shape: ours out of place into the CCS layout, FFTW's r2c plans.
// False when ours failed.
template <class Real>
bool run_multi(const multi_shape& m, const options& o, std::mt19937_64& rng) {
  using P = prec<Real>;
  const int32_t n0 = m.n[0];
  const int32_t n1 = m.n.size() > 1 ? m.n[1] : 1;
  const std::size_t reals = static_cast<std::size_t>(n0) * n1 * m.count;
  // CCS output: rows of n0 + 2 reals; a two-dimensional result spans n1 + 2
  // such rows (its real columns 0 and n0/2 hold n1 + 2 reals each).
  const int32_t out_rows = m.n.size() > 1 ? n1 + 2 : n1;
  const std::size_t packed = static_cast<std::size_t>(n0 + 2) * out_rows * m.count;
  buffer<Real> input(reals), work(reals), output(packed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (std::size_t i = 0; i < reals; ++i) input.data()[i] = static_cast<Real>(dist(rng));

  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  const int32_t precision = P::dfti, domain = DFTI_REAL;
  const int32_t dims = static_cast<int32_t>(m.n.size());
  std::vector<int32_t> lengths = m.n;
  int32_t st = dfti_create_descriptor_highd(&h, &precision, &domain, &dims, lengths.data());
  auto set = [&](int32_t param, int32_t value) {
    if (st == DFTI_NO_ERROR) st = dfti_set_value_intval(&h, &param, &value);
  };
  auto set_vec = [&](int32_t param, std::vector<int32_t> v) {
    if (st == DFTI_NO_ERROR) st = dfti_set_value_intvec(&h, &param, v.data());
  };
  set(DFTI_PLACEMENT, DFTI_NOT_INPLACE);
  set(DFTI_PACKED_FORMAT, DFTI_CCS_FORMAT);
  set(DFTI_NUMBER_OF_TRANSFORMS, m.count);
  set(DFTI_INPUT_DISTANCE, n0 * n1);
  set(DFTI_OUTPUT_DISTANCE, (n0 + 2) * out_rows);
  if (dims == 2) {
    set_vec(DFTI_INPUT_STRIDES, {0, 1, n0});
    set_vec(DFTI_OUTPUT_STRIDES, {0, 1, n0 + 2});
  }
  if (st == DFTI_NO_ERROR) st = dfti_commit_descriptor_external(&h);
  work.copy_from(input);
  if (st == DFTI_NO_ERROR) st = P::forward_real_out(&h, work.data(), output.data());
  // Both columns are timed together in interleaved rounds, after FFTW's
  // planning (which overwrites both arrays): all the rounds in one pass, after
  // the passes of the one-dimensional lengths.
  column_set columns;
  int32_t seen = 0;
  int ours_col = -1, peer_col = -1;
  if (st == DFTI_NO_ERROR) ours_col = columns.add([&] { seen |= P::forward_real_out(&h, work.data(), output.data()); });
#if defined(BVR_BENCH_HAVE_FFTW3) || defined(BVR_BENCH_HAVE_FFTW3F)
  if constexpr (P::has_fftw) {
    typename P::plan p = dims == 1 ? P::make_many(n0, m.count, work.data(), output.data(), FFTW_MEASURE)
                                   : P::make_2d(n1, n0, work.data(), output.data(), FFTW_MEASURE);
    if (p) peer_col = columns.add([p] { P::execute(p); }, [p] { P::destroy(p); });
  }
#endif
  work.copy_from(input);
  columns.run(o, o.rounds);
  const double ours = columns.best_ns(ours_col), peer = columns.best_ns(peer_col);
  const double ratio = ratio_of(ours, peer);
  if (seen != 0) st = seen;
  if (h) dfti_free_descriptor_external(&h);
  std::printf("%-26s %11s | %11s %7s | ", m.what, st != DFTI_NO_ERROR ? "failed" : fmt_ns(ours).c_str(),
              fmt_ns(peer).c_str(), fmt_ratio(ratio).c_str());
  if (st != DFTI_NO_ERROR) std::printf("FAILED: status %" PRId32, st);
  std::printf("\n");
  std::fflush(stdout);
  return st == DFTI_NO_ERROR;
}

template <class Real>
bool print_multi_section(const options& o, std::mt19937_64& rng) {
  std::printf("\n%s precision, real multi-transform into CCS, out of place (ns per call)\n", prec<Real>::name);
  std::printf("%-26s %11s | %11s %7s | note\n", "shape", "ours ns", "fftwM ns", "ours/M");
  const multi_shape shapes[] = {{"64 x 1024-point batch", {1024}, 64}, {"256 x 256 two-dimensional", {256, 256}, 1}};
  bool ok = true;
  for (const multi_shape& m : shapes) ok = run_multi<Real>(m, o, rng) && ok;
  return ok;
}

// ---------------------------------------------------------------- header

// The processor level the library runs: its CPUID level, lowered by
// BVR_CPU_LEVEL (0..4) when that is set to a smaller level.
int detected_level() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("ssse3")) return 4;
  if (__builtin_cpu_supports("sse3")) return 3;
  if (__builtin_cpu_supports("sse2")) return 2;
  if (__builtin_cpu_supports("sse")) return 1;
  return 0;
}

int forced_level() {
  const char* v = std::getenv("BVR_CPU_LEVEL");
  if (!v || !*v || std::strlen(v) >= 32) return -1;
  const long number = std::strtol(v, nullptr, 10);
  if (number >= 1 && number <= 4) return static_cast<int>(number);
  if (std::strcmp(v, "0") == 0) return 0;
  return -1;
}

std::string cpu_model() {
  std::ifstream f("/proc/cpuinfo");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(" \t", colon + 1));
    }
  }
  return "unknown processor";
}

std::string library_version() {
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  const int32_t precision = DFTI_DOUBLE, domain = DFTI_COMPLEX, dimension = 1, length = 16;
  std::string text = "unknown";
  if (dfti_create_descriptor_1d(&h, &precision, &domain, &dimension, &length) == DFTI_NO_ERROR) {
    char buffer[DFTI_VERSION_CHARS];
    const int32_t param = DFTI_VERSION;
    if (dfti_get_value_chars(&h, &param, buffer, DFTI_VERSION_CHARS) == DFTI_NO_ERROR) {
      text.assign(buffer, DFTI_VERSION_CHARS);
      text.erase(text.find_last_not_of(' ') + 1);
    }
  }
  if (h) dfti_free_descriptor_external(&h);
  return text;
}

void print_header(const options& o) {
  static const char* const level_names[5] = {"generic", "SSE", "SSE2", "SSE3", "SSSE3"};
  const int detected = detected_level();
  const int forced = forced_level();
  const int level = forced >= 0 && forced < detected ? forced : detected;
  const char* env = std::getenv("BVR_CPU_LEVEL");

  std::printf("Brevantix benchmark: one-dimensional %s forward transforms\n", o.real ? "real" : "complex");
  std::printf("library:   %s\n", library_version().c_str());
  std::printf("processor: %s; level %d (%s)", cpu_model().c_str(), level, level_names[level]);
  if (env) {
    std::printf(", BVR_CPU_LEVEL=%s", env);
    if (forced < 0) std::printf(" (not a level 0..4: ignored)");
    if (forced > detected) std::printf(" (above the processor's level: not taken)");
  } else {
    std::printf(", BVR_CPU_LEVEL not set");
  }
  std::printf("\n");
  std::printf("peers:     ");
  bool any = false;
#if defined(BVR_BENCH_HAVE_FFTW3) || defined(BVR_BENCH_HAVE_FFTW3F)
#if defined(BVR_BENCH_HAVE_FFTW3)
  std::printf("%s (%s)", fftw_version, prec<float>::has_fftw ? "single and double" : "double");
#else
  std::printf("%s (single)", fftwf_version);
#endif
  std::printf(": M = FFTW_MEASURE %splan", o.real ? "r2c " : "");
  if (o.fftw_time_limit > 0) std::printf(" (planning limited to %g s)", o.fftw_time_limit);
  std::printf(", E = FFTW_ESTIMATE %splan", o.real ? "r2c " : "");
  any = true;
#endif
  for (const dl_fftw* f : {&sse2_fftw<float>(), &sse2_fftw<double>()}) {
    if (!f->ok()) continue;
    std::printf("%s%s (%s, from BVR_BENCH_FFTW_SSE2): S = FFTW_MEASURE %splan", any ? ";\n           " : "",
                f->version, f == &sse2_fftw<float>() ? "single" : "double", o.real ? "r2c " : "");
    any = true;
  }
#if defined(BVR_BENCH_HAVE_KISSFFT)
  if (!o.real) {
    std::printf("%sKissFFT (single): K, skipped where n * largest prime factor > 2^28", any ? ";\n           " : "");
    any = true;
  }
#endif
  if (!any) std::printf("none found at configure time");
  std::printf("\n");
  const int rounds = rounds_per_pass(o);
  std::printf("timing:    CPU time of this thread (CLOCK_THREAD_CPUTIME_ID), not wall time. The lengths are\n");
  std::printf("           measured in %d passes, each with new plans and buffers; per pass and length, ours\n",
              o.passes);
  std::printf("           and every peer run in %d interleaved rounds, each round one batch (at least\n", rounds);
  std::printf("           %g ms) of each in turn; a column with slow calls stops after %g ms, at least 3 batches.\n",
              o.batch_time * 1e3, 3e3 * o.batch_time * rounds);
  if (!o.wisdom.empty())
    std::printf("           FFTW_MEASURE plans: the wisdom in %s, kept between runs.\n", o.wisdom.c_str());
  std::printf("           ns = time per transform in the fastest batch; MFLOPS = %s n log2(n) / time in us;\n",
              o.real ? "2.5" : "5");
  std::printf("           ours/X = our ns / the peer's ns (below 1: Brevantix is faster)\n");
  std::printf("rel err:   relative RMS error of our output against ");
#if defined(BVR_BENCH_HAVE_FFTW3)
  std::printf("FFTW%s in double precision%s\n", o.real ? "'s r2c" : "", o.real ? ", in the PACK layout" : "");
#else
  std::printf("a naive long-double DFT (lengths up to %zu)\n", naive_reference_max);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  const int parsed = parse_options(argc, argv, o);
  if (parsed == 1) return 0;
  if (parsed != 0) return 2;

#if defined(BVR_BENCH_HAVE_FFTW3)
  if (o.fftw_time_limit > 0) fftw_set_timelimit(o.fftw_time_limit);
#endif
#if defined(BVR_BENCH_HAVE_FFTW3F)
  if (o.fftw_time_limit > 0) fftwf_set_timelimit(o.fftw_time_limit);
#endif
  for (const dl_fftw* f : {&sse2_fftw<float>(), &sse2_fftw<double>()})
    if (f->ok() && o.fftw_time_limit > 0) f->set_timelimit(o.fftw_time_limit);
  print_header(o);
  std::mt19937_64 rng(20240611);
  // Every pass measures every length of both precisions, with fresh plans
  // and buffers, so the rounds of one length are spread over the whole run:
  // a stretch of load and the placement of one pass's memory weigh on a
  // share of its rounds only.
  const int rounds = rounds_per_pass(o);
  std::vector<row> single_rows(o.lengths.size()), double_rows(o.lengths.size());
  if (!o.wisdom.empty() && mkdir(o.wisdom.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "bvr_bench: cannot make the folder %s: %s\n", o.wisdom.c_str(), std::strerror(errno));
    return 2;
  }
  if (o.single) read_wisdom<float>(o);
  if (o.dbl) read_wisdom<double>(o);
  // The passes' progress, on a terminal only.
  const bool progress = isatty(STDERR_FILENO) != 0;
  std::fflush(stdout);
  for (int pass = 0; pass < o.passes; ++pass) {
    for (std::size_t i = 0; i < o.lengths.size(); ++i) {
      if (o.single) run_length<float>(o.lengths[i], o, rounds, rng, single_rows[i]);
      if (o.dbl) run_length<double>(o.lengths[i], o, rounds, rng, double_rows[i]);
    }
    if (progress) std::fprintf(stderr, "\rpass %d of %d", pass + 1, o.passes);
  }
  if (progress) std::fprintf(stderr, "\n");
  bool ok = true;
  if (o.single) ok = write_wisdom<float>(o) && ok;
  if (o.dbl) ok = write_wisdom<double>(o) && ok;
  if (o.single) ok = print_section<float>(o, single_rows) && ok;
  if (o.dbl) ok = print_section<double>(o, double_rows) && ok;
  if (o.real) {
    if (o.single) ok = print_multi_section<float>(o, rng) && ok;
    if (o.dbl) ok = print_multi_section<double>(o, rng) && ok;
  }
  // A failed or wrong transform of ours makes the run fail.
  return ok ? 0 : 1;
}
