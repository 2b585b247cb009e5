// Preloaded into `kivo play` (any build, old ones too) to time the first
// picture and read the process at a moment:
//   gcc -O2 -shared -fPIC -o swap-probe.so swap-probe.c -ldl
//   DISPLAY=:77 LD_PRELOAD=./swap-probe.so build/kivo play
// prints "probe first frame N ms" at the first SDL_GL_SwapWindow (N from the
// probe's load, before main). With PROBE_EXIT_MS=T the first swap at T ms or
// later prints the heap in use (mallinfo2) and VmRSS/RssAnon, writes the
// frame to PROBE_SHOT (a PPM) when set, and ends the process.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double t0;

static double NowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

__attribute__((constructor)) static void Start(void) { t0 = NowMs(); }

static void PrintMemory(int frames) {
    struct mallinfo2 m = mallinfo2();
    fprintf(stderr, "probe frames %d heap in use %.1f MB (arena %.1f, mmap %.1f)\n", frames,
            (m.uordblks + m.hblkhd) / 1e6, m.uordblks / 1e6, m.hblkhd / 1e6);
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    while (f && fgets(line, sizeof line, f)) {
        if (!strncmp(line, "VmRSS", 5) || !strncmp(line, "RssAnon", 7) || !strncmp(line, "VmHWM", 5)) {
            fprintf(stderr, "probe %s", line);
        }
    }
    if (f) {
        fclose(f);
    }
}

// The finished frame still in the back buffer, bottom row last in the file.
static void WriteFrame(void* window, const char* path) {
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    void (*readPixels)(int, int, int, int, unsigned, unsigned, void*) = dlsym(gl, "glReadPixels");
    void (*bindFramebuffer)(unsigned, unsigned) = dlsym(gl, "glBindFramebuffer");
    void (*readBuffer)(unsigned) = dlsym(gl, "glReadBuffer");
    void (*drawableSize)(void*, int*, int*) = dlsym(RTLD_DEFAULT, "SDL_GL_GetDrawableSize");
    int w = 0, h = 0;
    drawableSize(window, &w, &h);
    unsigned char* px = malloc((size_t)w * h * 3);
    bindFramebuffer(0x8CA8 /* GL_READ_FRAMEBUFFER */, 0);
    readBuffer(0x0405 /* GL_BACK */);
    readPixels(0, 0, w, h, 0x1907 /* GL_RGB */, 0x1401 /* GL_UNSIGNED_BYTE */, px);
    FILE* f = fopen(path, "wb");
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int y = h - 1; y >= 0; --y) {
        fwrite(px + (size_t)y * w * 3, 1, (size_t)w * 3, f);
    }
    fclose(f);
    free(px);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    static int frames;
    if (!real) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    }
    const double t = NowMs() - t0;
    const char* exitMs = getenv("PROBE_EXIT_MS");
    const int last = exitMs && t >= atof(exitMs);
    if (last && getenv("PROBE_SHOT")) {
        WriteFrame(window, getenv("PROBE_SHOT"));
    }
    real(window);
    if (++frames == 1) {
        fprintf(stderr, "probe first frame %.0f ms\n", NowMs() - t0);
    }
    if (last) {
        PrintMemory(frames);
        _exit(0);
    }
}
