// QV_WIDE_LOOP marks a pixel-row loop that also gets a wider-vector version,
// picked at load time, where the toolchain can make one (not under the thread
// sanitizer, whose runtime is not ready when the loader resolves the choice).
#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_NO_TARGET_CLONES 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QV_NO_TARGET_CLONES 1
#endif
#if defined(__x86_64__) && defined(__linux__) && defined(__has_attribute) && !defined(QV_NO_TARGET_CLONES)
#if __has_attribute(target_clones)
#define QV_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef QV_WIDE_LOOP
#define QV_WIDE_LOOP
#endif
