// fit: (engine helper) 
