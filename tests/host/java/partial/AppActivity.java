package lumotest.partial;

/** A host that lacks most methods: only the identifier is answered. */
public final class AppActivity {
    private AppActivity() {}

    public static String getPackageNameForCurrentApp() {
        return "org.kiv.lumosprint.edition1b.tv";
    }

    /** Wrong signature: takes an argument the game does not send. */
    public static void gameExitConfirmation(int unused) {}
}
