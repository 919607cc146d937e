// Every concrete action in one include: moves, scales, turns, fades, progress, instants and eases.
#pragma once

#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionFade.h"
#include "engine/ActionInstants.h"
#include "engine/ActionMove.h"
#include "engine/ActionProgress.h"
#include "engine/ActionRotate.h"
#include "engine/ActionScale.h"
