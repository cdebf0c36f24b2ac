/*
 * Scopes save, replace whole and restore one shared set of flags, so nested ones must end in
 * reverse order.
 */
#include "PassFlags.h"

namespace Brisvane {

namespace {
PassFlags currentFlags;
} // namespace

const PassFlags& passFlags() { return currentFlags; }

PassFlagsScope::PassFlagsScope(const PassFlags& flags) : previous(currentFlags) { currentFlags = flags; }

PassFlagsScope::~PassFlagsScope() { currentFlags = previous; }

PassFlagsScope PassFlagsScope::viewPass(bool depthPrepared, DeferredWool* deferredWool) {
    PassFlags flags;
    flags.viewDepthPrepared = depthPrepared;
    flags.deferredWool = deferredWool;
    // Built in place in the caller's object; a discarded result restores the flags at once.
    return PassFlagsScope(flags);
}

PassFlagsScope PassFlagsScope::shadowPass(ShadowCache* collector) {
    // Starts from the defaults, so an enclosing view pass's flags are not inherited.
    PassFlags flags;
    flags.shadowCasterCollector = collector;
    return PassFlagsScope(flags);
}

} // namespace Brisvane
