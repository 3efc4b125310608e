// The attributes of clang's thread-safety analysis (-Wthread-safety), as macros: which mutex
// guards a field, which a function needs held, which it takes or lets go. Clang checks them at
// compile time in every build it makes (CMakeLists.txt), in every function but constructors and
// destructors; other compilers, which know no such attributes, see nothing. Macros only.
#ifndef LOCKS_THREAD_ANNOTATIONS_H_
#define LOCKS_THREAD_ANNOTATIONS_H_

#if defined(__clang__)
#define RECTANGULOS_THREAD_ANNOTATION(attribute) __attribute__((attribute))
#else
#define RECTANGULOS_THREAD_ANNOTATION(attribute)
#endif

/// A type whose objects are capabilities, as a mutex is; kind names it in the messages.
#define CAPABILITY(kind) RECTANGULOS_THREAD_ANNOTATION(capability(kind))
/// A type whose objects hold a capability for their scope, as a lock does.
#define SCOPED_CAPABILITY RECTANGULOS_THREAD_ANNOTATION(scoped_lockable)
/// A field read or written only with mutex held.
#define GUARDED_BY(mutex) RECTANGULOS_THREAD_ANNOTATION(guarded_by(mutex))
/// A function called only with the mutexes held (and that leaves them held).
#define REQUIRES(...) RECTANGULOS_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
/// A function that takes the mutexes (or, on a scoped type, the one it holds).
#define ACQUIRE(...) RECTANGULOS_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
/// A function that lets the mutexes go (or, on a scoped type, the one it holds).
#define RELEASE(...) RECTANGULOS_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

#endif  // LOCKS_THREAD_ANNOTATIONS_H_
