// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Internal to the JPEG code: included only by JpegEncoder.cpp and the decoders' JpegDecompression,
// the files that may see libjpeg's headers.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace koravel::jpeg {

// libjpeg reports through this. A fatal error jumps back to runStep() instead of ending the
// program, with libjpeg's message and code kept for the Error that follows.
struct ErrorManager {
    jpeg_error_mgr base; // first, so that libjpeg's pointer to it points to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int code;
};

[[noreturn]] inline void leaveOnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->code = errors->base.msg_code;
    (*errors->base.format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Sets up `errors` as libjpeg's error manager: fatal errors leave through leaveOnError().
inline jpeg_error_mgr* installErrorManager(ErrorManager& errors) {
    jpeg_error_mgr* base = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveOnError;
    return base;
}

// Runs one step of libjpeg work; false when libjpeg gave up. The jump from leaveOnError() lands
// here, passing only libjpeg's frames and the step's: steps are written with plain data only,
// so the jump skips no destructor.
template <typename Info>
bool runStep(Info info, ErrorManager& errors, void (*step)(Info info, void* context), void* context) {
    if (setjmp(errors.jump) != 0)
        return false;
    step(info, context);
    return true;
}

} // namespace koravel::jpeg
