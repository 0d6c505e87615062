#pragma once

#include "server/jetsql/ast.h"

#include <QString>

namespace jetsql {

// Writes an analysed statement in one engine's dialect. One subclass per engine; the parser and
// the analyzer stay the same for all of them.
class Emitter
{
public:
    virtual ~Emitter() = default;
    // Throws common::Error for what the engine cannot express.
    virtual QString write(const ast::Statement &statement) = 0;
};

} // namespace jetsql
