// Data each thread has a copy of. Every program here is linked whole, so the copies are
// reached at a fixed distance from the thread pointer: no table look-up, and no instruction
// the linker rewrites (which, rewritten, would lose the flags a sanitizer's check reads).
#pragma once

#define PER_THREAD __thread __attribute__((tls_model("local-exec")))
