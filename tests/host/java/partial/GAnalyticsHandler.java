package lumotest.partial;

/** An analytics handler with one event of the game's and one with a different signature. */
public final class GAnalyticsHandler {
    private static int homeViews;

    private GAnalyticsHandler() {}

    public static void homeViewed() { ++homeViews; }

    /** Not the game's signature (the game sends text). */
    public static void characterSelected(int colour) { throw new IllegalStateException("must not be called"); }

    /** A progress event with another signature than the game's: never called either. */
    public static void wordAnswered(String word) { throw new IllegalStateException("must not be called"); }

    public static int homeViews() { return homeViews; }
}
