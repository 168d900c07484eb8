/*
 * Passes the authored scene name and wait to the loading scene.
 */
#include "src/framework/BootScene.hpp"

#include "src/framework/LoadingScene.hpp"

void BootScene::Start() { LoadingScene::SetLoadingScene(m_nextScene, m_waitTime); }
