#pragma once

// The receiver of a command's answer. The typewriter registers itself before every command.
class SymbolProcessorDelegate {
public:
    virtual ~SymbolProcessorDelegate() = default;
    // `code` is a ContinuationCode; other values are logged and ignored by the typewriter.
    virtual void callFromSymbolProcessor(int code) = 0;
};
