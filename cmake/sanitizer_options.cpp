// sanitizer_options.cpp -- built into every program of the sanitizer build
// (the program, the test programs): the sanitizer's defaults for them. The
// environment's ASAN_OPTIONS still overrides any of them.
//
// intercept_tls_get_addr=0: the sanitizer follows each thread's dynamic TLS
// blocks by guessing, from where a block starts, how the C library laid it
// out. A block that the C library allocates from the heap and that happens
// to start 16 bytes into a page is taken for another layout: the sanitizer
// reads the heap's own chunk header as the block's bounds, and the leak
// check at exit then walks from a near-zero address and dies ("Tracer
// caught signal 11"). Which allocation lands there shifts with anything
// that changes the allocations before it, a longer path among them. The
// blocks are heap chunks the C library keeps pointers to, so the leak check
// still reaches what they hold.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
