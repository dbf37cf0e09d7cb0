#pragma once

namespace korv::platform {

class RunLoop {
public:
    // Lets the main event loop turn for the given number of seconds, so that windows paint
    // and input is handled while work runs on the main thread. It waits for events rather
    // than busy-looping. Zero, a negative or a NaN interval handles what is pending and
    // returns; without an application object it returns at once.
    static void spin(double seconds);
};

}  // namespace korv::platform
