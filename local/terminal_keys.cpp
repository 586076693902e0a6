#include "local/terminal_keys.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

TerminalKeys::TerminalKeys(int fd, bool utf8) : fd_(fd) { decoder_.utf8 = utf8; }

void TerminalKeys::push(const KeyCodes& k)
{
    for (int i = 0; i < k.count; ++i) {
        if (tail_ - head_ == sizeof queue_)
            return;  // a flood of keys: the keyboard buffer is full, further keys are lost
        queue_[tail_++ % sizeof queue_] = k.code[i];
    }
}

TerminalKeys::Read TerminalKeys::fill(int timeoutMs)
{
    if (ended_)
        return Read::End;
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0) {
        if (errno != EINTR)
            return Read::End;
        if (onInterrupt_)
            onInterrupt_();
        return Read::Interrupted;
    }
    if (r == 0)
        return Read::Nothing;
    std::uint8_t buf[64];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return Read::Interrupted;
    if (n <= 0) {
        ended_ = true;
        return Read::End;
    }
    for (ssize_t i = 0; i < n; ++i)
        push(decodeKeyByte(decoder_, buf[i]));
    return Read::Bytes;
}

int TerminalKeys::next()
{
    while (head_ == tail_) {
        if (!keyDecoderIdle(decoder_)) {
            const Read r = fill(EscapeWaitMs);
            if (r == Read::Nothing || r == Read::End)
                push(finishKeyDecoding(decoder_));
            continue;
        }
        if (fill(-1) == Read::End) {
            push(finishKeyDecoding(decoder_));
            if (head_ == tail_)
                return KeyEndOfInput;
        }
    }
    return queue_[head_++ % sizeof queue_];
}

bool TerminalKeys::pending()
{
    // Take in whatever has arrived, and settle a sequence half received, so
    // that a pending code is a whole key and no later key is mistaken for one.
    while (head_ == tail_) {
        const bool midSequence = !keyDecoderIdle(decoder_);
        const Read r = fill(midSequence ? EscapeWaitMs : 0);
        if (r == Read::Bytes || r == Read::Interrupted)
            continue;
        if (midSequence)
            push(finishKeyDecoding(decoder_));
        break;
    }
    return head_ != tail_;
}
