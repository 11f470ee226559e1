#pragma once
// UserDataContext: what a user-data writer or reader of a mesh is doing: the
// kind of entity whose records it writes (0 points, 1 segments, 2 elements)
// and the phase (0 before the records, 1 after). The entities' HasUserData,
// WriteUserData and ReadUserData and the mesh's user-data hooks receive it.
struct UserDataContext {
    int kind = 0;
    int phase = 0;
};
