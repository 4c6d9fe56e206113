// results: (engine helper) 
