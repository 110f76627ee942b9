#pragma once
// NativeHelper: a placeholder for native helpers; it holds nothing and nothing uses it.

class NativeHelper {};
