// A plug-in's usual call as the harness reads and writes calls (fuzz_inputs.h):
// its input and output counts and what each input leans toward, from its
// reference entry. The fuzzers, the seed writer and its test share it.
#ifndef VELMORA_FUZZ_CALL_SHAPE_H
#define VELMORA_FUZZ_CALL_SHAPE_H

#include "fuzz_inputs.h"
#include "plugin_reference.h"

namespace velmora::fuzz {

inline Role roleOf(reference::Operand operand) {
    switch (operand) {
        case reference::Operand::values: return Role::values;
        case reference::Operand::positions: return Role::list;
        case reference::Operand::grid: return Role::grid;
    }
    return Role::any;
}

inline CallShape callShapeOf(const reference::PluginReference& entry) {
    CallShape shape{static_cast<int>(entry.operands.size()), entry.nlhs, {}};
    for (reference::Operand operand : entry.operands) shape.roles.push_back(roleOf(operand));
    return shape;
}

}  // namespace velmora::fuzz

#endif
