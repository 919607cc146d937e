// MainScene: the player's controls from `Start` on.
#include "screens/MainScene.h"

void MainScene::StartInput() {}
