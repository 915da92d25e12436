// The process's default thread attributes, the same for the SDL kit and the
// test double: the floods run under exactly these in tests, benchmarks and
// play.
#include "kit/kit.h"

#include <pthread.h>

namespace {

// What glibc keeps of freed thread stacks for reuse (its stack cache).
constexpr long STACK_CACHE_BYTES = 40L * 1024 * 1024;
constexpr long GUARD_BYTES = 4096;
constexpr int WORKERS_PER_EXPANSION = 8;
static_assert(WORKERS_PER_EXPANSION * (KIT_THREAD_STACK_BYTES + GUARD_BYTES) <= STACK_CACHE_BYTES / 2,
              "an expansion's workers must fit glibc's stack cache with room for the other threads' stacks");

}  // namespace

int kit_set_thread_defaults() {
    // Every expanded cell of a reach flood starts eight threads with default
    // attributes and joins them. With the system's default stack (8 MiB,
    // from RLIMIT_STACK, plus a guard page) only four stacks fit the 40 MiB
    // of freed stacks that glibc keeps for reuse, so each expansion maps,
    // protects and unmaps four 8 MiB stacks afresh; the unmapping alone (TLB
    // shootdowns on every core, page tables freed) costs more than the
    // flood's own work. Eight small stacks stay in that cache and are reused.
    // Set process-wide and not per thread: std::thread takes no attributes,
    // and the flood's threads are meant to be plain default threads.
    //
    // Every other thread takes this default too, and none needs more, so
    // none is given a size of its own and SDL's thread-stack hint stays
    // unset: SDL's audio thread (the mixer, the movie's sound), Mesa's
    // llvmpipe rasterisers and shader-cache writer, and the movie's decoder.
    // Watched through the title with its movie, a battle and a computer's
    // turn, the deepest of them had touched 12 KiB of its stack (16 KiB of
    // the old 8 MiB ones; under AddressSanitizer 16 KiB). A thread that
    // comes to need more must set its own size, not raise this one: eight
    // larger stacks would fall out of the cache again.
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) != 0) return -1;
    int rc = pthread_attr_setstacksize(&attr, KIT_THREAD_STACK_BYTES);
    if (rc == 0) rc = pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
    return rc == 0 ? 0 : -1;
}
