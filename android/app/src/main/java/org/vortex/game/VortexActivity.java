package org.vortex.game;

import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;

import org.libsdl.app.SDLActivity;

/**
 * The application's main activity: SDL's activity running the game's native library, the host of
 * {@link CmgameInterface}, and the answer to the native side's version queries
 * ({@code getVersionName()Ljava/lang/String;} and {@code getVersionCode()I}, static, by name).
 */
public class VortexActivity extends SDLActivity implements CmgameInterface.Host {
    private static final String TAG = "vortex";
    private static final String MORE_GAMES_URL = "https://itch.io/games/tag-shoot-em-up";
    private static final String PREFERENCES = "vortex";
    private static final String MUSIC = "music";

    private static volatile VortexActivity current;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        current = this;
        CmgameInterface.setHost(this);
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        if (current == this) {
            current = null;
            CmgameInterface.setHost(null);
        }
        super.onDestroy();
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "main"};
    }

    // ---- CmgameInterface.Host (called on the game's thread) ----

    @Override
    public boolean isMusicEnabled() {
        return getSharedPreferences(PREFERENCES, MODE_PRIVATE).getBoolean(MUSIC, true);
    }

    @Override
    public void moreGame() {
        runOnUiThread(() -> {
            try {
                startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(MORE_GAMES_URL)));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "no browser for " + MORE_GAMES_URL);
            }
        });
    }

    @Override
    public void exitGame() {
        runOnUiThread(() -> new AlertDialog.Builder(this)
                .setMessage("Leave the game?")
                .setPositiveButton("Yes", (dialog, which) -> CmgameInterface.exitConfirm())
                .setNegativeButton("No", null)
                .show());
    }

    // ---- version queries ----

    public static String getVersionName() {
        PackageInfo info = packageInfo();
        return info == null || info.versionName == null ? "" : info.versionName;
    }

    public static int getVersionCode() {
        PackageInfo info = packageInfo();
        if (info == null) {
            return 0;
        }
        if (Build.VERSION.SDK_INT >= 28) {
            return (int) info.getLongVersionCode();
        }
        return versionCodeBefore28(info);
    }

    @SuppressWarnings("deprecation")
    private static int versionCodeBefore28(PackageInfo info) {
        return info.versionCode;
    }

    private static PackageInfo packageInfo() {
        VortexActivity activity = current;
        if (activity == null) {
            return null;
        }
        try {
            return activity.getPackageManager().getPackageInfo(activity.getPackageName(), 0);
        } catch (PackageManager.NameNotFoundException e) {
            return null;
        }
    }
}
