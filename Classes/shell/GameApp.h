// The application object: the launch sequence and the answers to going to the background and back.
#pragma once

class GameApp {
public:
    // Sets up the view, settings, screen fit, language and frame rate, then runs the intro. True on success.
    bool applicationDidFinishLaunching();
    // Stops the frame loop and closes a connected game-server socket.
    void applicationDidEnterBackground();
    // Restarts the frame loop; a socket closed on the way out stays closed.
    void applicationWillEnterForeground();
};
