#pragma once

#include "platform/graphics/Image.h"

#include <QByteArray>

// Draws a QR code for a message (error correction M) into a new picture.
class cQRCode {
public:
    // The code of the message's bytes, drawn size × 0.5 points square with hard module edges
    // (see korv::services::codeImage). A null Image for a size of 0 or less, or when the message
    // makes no QR code (no bytes, or more than a QR code holds).
    korv::platform::Image QRCodeImageWithData(const QByteArray& message, double size);

    // The smallest size at which each module of the message's code is two pixels wide, as a
    // reader needs; 0 when the message makes no QR code.
    static int smallestReadableSize(const QByteArray& message);
};
