#include "keys/key_pump.h"

KeyPump::KeyPump(ByteWait& side, int escapeWaitMs, const KeyDecoder& decoder)
    : side_(side), escapeWaitMs_(escapeWaitMs), decoder_(decoder)
{}

void KeyPump::push(const KeyCodes& k)
{
    const std::size_t count = static_cast<std::size_t>(k.count);
    if (Capacity - queued() < count)
        return;  // no room for the whole key: it is lost whole, never in part
    for (std::size_t i = 0; i < count; ++i)
        queue_[tail_++ % Capacity] = k.code[i];
}

std::size_t KeyPump::feed(const std::uint8_t* bytes, std::size_t n)
{
    const std::size_t before = queued();
    for (std::size_t i = 0; i < n; ++i)
        push(decodeKeyByte(decoder_, bytes[i]));
    return queued() - before;
}

int KeyPump::next()
{
    for (;;) {
        if (head_ != tail_)
            return queue_[head_++ % Capacity];
        if (ended_)
            return KeyEndOfInput;
        const DueBeforeWait due = side_.due();
        if (due.code != DueBeforeWait::None)
            return due.code;
        const bool midSequence = !keyDecoderIdle(decoder_);
        int ms = midSequence ? escapeWaitMs_ : -1;
        // A wait cut short by what the side has due is no whole Esc wait.
        const bool cut = due.inMs >= 0 && (ms < 0 || due.inMs < ms);
        if (cut)
            ms = due.inMs;
        const WaitOutcome w = side_.wait(ms);
        if (w == WaitOutcome::End) {
            ended_ = true;
            settle();
        } else if (w == WaitOutcome::Nothing && midSequence && !cut) {
            settle();
        }
    }
}

bool KeyPump::pending()
{
    // Takes in whatever has arrived, and settles a key half received.
    while (head_ == tail_ && !ended_) {
        const bool midSequence = !keyDecoderIdle(decoder_);
        const WaitOutcome w = side_.wait(midSequence ? escapeWaitMs_ : 0);
        if (w == WaitOutcome::Bytes || w == WaitOutcome::Interrupted)
            continue;
        if (w == WaitOutcome::End)
            ended_ = true;
        if (midSequence)
            settle();
        break;
    }
    return head_ != tail_;
}
