#include "platform/imageio/VipsRuntime.h"

#include "platform/imageio/VipsFormatCalls.h"

#include <QThread>

#include <vips/vips.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <mutex>

// liborc 0.4.33 frees a program's compiled code without the lock it allocates code under, so
// two pipelines that compile and drop their vector programs on different threads at once can
// corrupt its code list and crash. libvips compiles and frees every program through these two
// calls; defined here, they come before liborc's for every library of the process, and run
// liborc's own one at a time. A compile or a free happens once per operation, never per pixel:
// the vector code itself runs in parallel as before (see README for what the other remedy,
// vector code off, would cost).
namespace {

std::mutex& orcCodeLock()
{
    static std::mutex lock;
    return lock;
}

template <typename Function>
Function liborc(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

// OrcCompileResult; 0x100 is ORC_COMPILE_RESULT_UNKNOWN_COMPILE, after which libvips runs its C loops.
int orc_program_compile(void* program)
{
    static const auto compile = liborc<int (*)(void*)>("orc_program_compile");
    if (!compile)
        return 0x100;
    const std::lock_guard<std::mutex> guard(orcCodeLock());
    return compile(program);
}

void orc_program_free(void* program)
{
    static const auto release = liborc<void (*)(void*)>("orc_program_free");
    if (!release)
        return;
    const std::lock_guard<std::mutex> guard(orcCodeLock());
    release(program);
}

}  // extern "C"

namespace korv::platform {

void ensureVips()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // liborc's start releases its lock in a tail call, which a ThreadSanitizer build sees as
        // made by the caller: made by libvips, whose own calls it does not follow
        // (tools/tsan.supp), liborc's lock would count as held for good. Started from here,
        // libvips then finds liborc started.
        if (const auto start = liborc<void (*)()>("orc_init"))
            start();
        VIPS_INIT("korvalume");
        // Our pictures are decoded once and dropped: libvips' operation cache would only hold memory.
        vips_cache_set_max(0);
        keepOnlyFormatLoaders();
        // libvips sizes every pipeline's buffers and the line caches of the files it reads by its
        // process-wide thread count, and a running pipeline reads it at several points. Set once
        // here, before any pipeline can exist, it never changes under one, and the buffers are
        // those of one thread; a pipeline runs on more only where its own image is given them
        // (shareVipsCores).
        vips_concurrency_set(1);
    });
}

namespace {

std::atomic<int> g_vipsPhotosAtOnce{1};

}  // namespace

void setVipsPhotosAtOnce(int photos) { g_vipsPhotosAtOnce.store(std::max(1, photos)); }

void shareVipsCores(VipsImage* image)
{
    static const int cores = std::max(1, QThread::idealThreadCount());
    vips_image_set_int(image, VIPS_META_CONCURRENCY, std::max(1, cores / g_vipsPhotosAtOnce.load()));
}

QString takeVipsError()
{
    QString text = QString::fromUtf8(vips_error_buffer()).trimmed();
    vips_error_clear();
    return text;
}

}  // namespace korv::platform
