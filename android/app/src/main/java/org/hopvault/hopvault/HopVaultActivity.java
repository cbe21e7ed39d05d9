package org.hopvault.hopvault;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity, told which native libraries to load.
 * libmain.so (the game) is loaded last and its SDL_main is called.
 */
public class HopVaultActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }
}
