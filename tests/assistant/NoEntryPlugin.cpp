// A loadable library that lacks the generation export.
extern "C" __attribute__((visibility("default"))) int somethingElse()
{
    return 0;
}
