#pragma once
// DebugOptional: a placeholder for optional debug settings; it holds nothing and nothing uses it.

class DebugOptional {};
