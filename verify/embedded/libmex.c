/* libmex holds no code of its own: the mex... operations stay in libmx,
 * where the running call and its error route are kept. libmex.dll forwards
 * its exports there (its module definition file, written by CMakeLists.txt);
 * libmex.so needs libmx.so, where the dynamic linker finds them. */
typedef int velmora_forwarding_only;
