#pragma once
// The reactive library in one include: timers, disposables and observable properties.
#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/IDisposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/TimerObservable.h"
#include "engine/rx/TimerService.h"
